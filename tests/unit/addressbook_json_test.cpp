// The address book's JSON: a field's bytes, whatever they are, stay one
// string of the entry; a book that stops early gives its entries so far.
#include <gtest/gtest.h>

#include <string>

#include "records_json_support.h"

namespace {

using namespace testing_support;

// Builds address books byte by byte and checks the JSON that the -cis viewer gives for them. An
// entry is its item number with the low byte first, two texts that each follow a one-byte length,
// and a closing zero, so a text may hold any bytes but no more than 255 of them. The tests put
// such entries behind a three-byte start.
std::string entry(uint16_t item, const std::string& name, const std::string& second) {
  std::string e;
  e += static_cast<char>(item & 0xFF);
  e += static_cast<char>(item >> 8);
  e += static_cast<char>(name.size());
  e += name;
  e += static_cast<char>(second.size());
  e += second;
  e += '\0';
  return e;
}

TEST(AddressBookJson, AwkwardFieldsKeepTheDocumentsShape) {
  const std::string book = std::string("\x02\x02\x00", 3) + entry(1, kAwkward, "71234,567") + entry(2, "Bob", kAwkward);
  const rapidjson::Document doc = json_of(book, "-cis");
  EXPECT_EQ(members_of(doc), (std::vector<std::string>{"file", "size", "viewer", "format", "header", "entries",
                                                       "complete", "diagnostics"}));
  ASSERT_TRUE(doc["entries"].IsArray());
  ASSERT_EQ(doc["entries"].Size(), 2u);
  const rapidjson::Value& first = doc["entries"][0];
  EXPECT_EQ(text_of(first["fields"][0]["text"]), kAwkwardBack);
  // The first column is 11 characters here and 13 spaces fill it to 24.
  EXPECT_EQ(text_of(first["line"]), "\",\"x\":\"...," + std::string(13, ' ') + "71234.567@Compuserve.com");
  EXPECT_EQ(text_of(doc["entries"][1]["fields"][1]["text"]), kAwkwardBack);
  EXPECT_TRUE(doc["complete"].GetBool());
}

TEST(AddressBookJson, ABookCutShortGivesItsEntriesAndWhereItStopped) {
  std::string book = std::string("\x02\x03\x00", 3) + entry(1, "Alice", "71111,111") + entry(2, "Bob", "x@y.z");
  const size_t cut = book.size();
  // The length byte promises nine bytes and only five follow. The offset expected below is the
  // start of this entry, not the place inside it where the bytes run out.
  book += std::string("\x03\x00\x09", 3) + "Carol";  // the name runs past the end
  const rapidjson::Document doc = json_of(book, "-cis");
  ASSERT_EQ(doc["entries"].Size(), 2u);
  EXPECT_FALSE(doc["complete"].GetBool());
  ASSERT_EQ(doc["diagnostics"].Size(), 1u);
  EXPECT_EQ(doc["diagnostics"][0]["offset"].GetUint64(), cut);
  EXPECT_EQ(text_of(doc["diagnostics"][0]["message"]),
            "File failed to do as expected ... Cnt=3 runs past the end of the file");
}

}  // namespace
