// The FOURCC catalogue: the codec ids of video streams, as data. The names,
// owners and notes of the codecs are not kept: no operation reads them.
#include "viewers/riff/fourcc_catalogue.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <iterator>

namespace {

// Answers which row of a fixed table first matches an id text, giving the row's number or 0. The
// length of a row's key picks its rule in row_matches: four characters match exactly, fewer match
// as a prefix, more are read as a range. Both look-ups must agree: fourcc_in_catalogue_by_rows
// tries the rows one after the other, while fourcc_in_catalogue searches the sorted four-character
// keys and then goes through the rest. Row values must start above 0 and rise down the table,
// since the fast form compares values to tell which row comes first.
constexpr NameRow kCatalogue[] = {
    {1, "3IV1"},     {2, "3IV2"},     {3, "8BPS"},     {4, "AASC"},     {5, "ABYR"},   {6, "ADV1"},   {7, "ADVJ"},
    {8, "AEMI"},     {9, "AFLI"},     {10, "AFLC"},    {11, "AJPG"},    {12, "AMPG"},  {13, "ANIM"},  {14, "AP41"},
    {15, "ASLC"},    {16, "ASV1"},    {17, "ASV2"},    {18, "ASVX"},    {19, "AUR2"},  {20, "AURA"},  {21, "avc1"},
    {22, "AVRn"},    {23, "BA81"},    {24, "BINK"},    {25, "BLZ0"},    {26, "BT20"},  {27, "BTCV"},  {28, "BW10"},
    {29, "BYR1"},    {30, "BYR2"},    {31, "CC12"},    {32, "CDVC"},    {33, "CFCC"},  {34, "CGDI"},  {35, "CHAM"},
    {36, "CMYK"},    {37, "CJPG"},    {38, "CPLA"},    {39, "CRAM"},    {40, "CSCD"},  {41, "CTRX"},  {42, "CVID"},
    {43, "CWLT"},    {44, "CXY1"},    {45, "CXY2"},    {46, "CYUV"},    {47, "CYUY"},  {48, "D261"},  {49, "D263"},
    {50, "davc"},    {51, "DCL1"},    {52, "DCL2"},    {53, "DCL3"},    {54, "DCL4"},  {55, "DCL5"},  {56, "DIV3"},
    {57, "DIV4"},    {58, "DIV5"},    {59, "DIVX"},    {60, "divx"},    {61, "DM4V"},  {62, "dmb1"},  {63, "DMB2"},
    {64, "DMK2"},    {65, "DSVD"},    {66, "DUCK"},    {67, "dv25"},    {68, "dv50"},  {69, "DVAN"},  {70, "DVCS"},
    {71, "DVE2"},    {72, "dvh1"},    {73, "dvhd"},    {74, "dvsd"},    {75, "DVSD"},  {76, "dvsl"},  {77, "DVX1"},
    {78, "DVX2"},    {79, "DVX3"},    {80, "DX50"},    {81, "DXGM"},    {82, "DXTn"},  {83, "DXTC"},  {84, "ELK0"},
    {85, "EKQ0"},    {86, "EM2V"},    {87, "ES07"},    {88, "ESCP"},    {89, "ETV1"},  {90, "ETV2"},  {91, "ETVC"},
    {92, "FFV1"},    {93, "FLJP"},    {94, "FMP4"},    {95, "FMVC"},    {96, "FPS1"},  {97, "FRWA"},  {98, "FRWD"},
    {99, "FVF1"},    {100, "GEOX"},   {101, "GJPG"},   {102, "GLZW"},   {103, "GPEG"}, {104, "GWLT"}, {105, "H260-9"},
    {106, "HDYC"},   {107, "HFYU"},   {108, "HMCR"},   {109, "HMRR"},   {110, "i263"}, {111, "IAN"},  {112, "ICLB"},
    {113, "IGOR"},   {114, "IJPG"},   {115, "ILVC"},   {116, "ILVR"},   {117, "IPDV"}, {118, "IR21"}, {119, "IRAW"},
    {120, "ISME"},   {121, "IV30-9"}, {122, "IV32"},   {123, "IV40-9"}, {124, "IV50"}, {125, "JBYR"}, {126, "jpeg"},
    {127, "JPEG"},   {128, "JPGL"},   {129, "KMVC"},   {130, "L261"},   {131, "L263"}, {132, "LBYR"}, {133, "LCMW"},
    {134, "LCW2"},   {135, "LEAD"},   {136, "LGRY"},   {137, "LJ11"},   {138, "LJ22"}, {139, "LJ2K"}, {140, "LJ44"},
    {141, "Ljpg"},   {142, "LMP2"},   {143, "LMP4"},   {144, "LSVC"},   {145, "LSVM"}, {146, "LSVX"}, {147, "LZO1"},
    {148, "M263"},   {149, "M261"},   {150, "M4CC"},   {151, "m4cc"},   {152, "M4S2"}, {153, "MC12"}, {154, "MCAM"},
    {155, "MJ2C"},   {156, "mJPG"},   {157, "MJPG"},   {158, "MMES"},   {159, "MP2A"}, {160, "MP2T"}, {161, "MP2V"},
    {162, "MP42"},   {163, "MP43"},   {164, "MP4A"},   {165, "MP4S"},   {166, "MP4T"}, {167, "mp4v"}, {168, "MP4V"},
    {169, "MPEG"},   {170, "MPG4"},   {171, "MPGI"},   {172, "MR16"},   {173, "MRCA"}, {174, "MRLE"}, {175, "MSVC"},
    {176, "MSZH"},   {177, "MTX1-9"}, {178, "MVI1"},   {179, "MVI2"},   {180, "MWV1"}, {181, "nAVI"}, {182, "NDSC"},
    {183, "ndsm"},   {184, "ndsp"},   {185, "NDSP"},   {186, "ndss"},   {187, "NDSS"}, {188, "NDXC"}, {189, "NDXH"},
    {190, "NDXP"},   {191, "NDXS"},   {192, "NTN1"},   {193, "NTN2"},   {194, "NVDS"}, {195, "NVHS"}, {196, "NHVU"},
    {197, "NVS0-5"}, {198, "NVT0-5"}, {199, "PDVC"},   {200, "PGVV"},   {201, "PHMO"}, {202, "PIM1"}, {203, "PIM2"},
    {204, "pimj"},   {205, "PIXL"},   {206, "PJPG"},   {207, "PVEZ"},   {208, "PVMM"}, {209, "PVW2"}, {210, "qpeq"},
    {211, "QPEG"},   {212, "raw"},    {213, "RGBT"},   {214, "rle"},    {215, "RLE"},  {216, "RLE4"}, {217, "RLE8"},
    {218, "RMP4"},   {219, "RPZA"},   {220, "RT21"},   {221, "rv20"},   {222, "rv30"}, {223, "RV40"}, {224, "RVX"},
    {225, "s422"},   {226, "SAN3"},   {227, "SDCC"},   {228, "SEDG"},   {229, "SFMC"}, {230, "SMC"},  {231, "SMP4"},
    {232, "SMSC"},   {233, "SMSD"},   {234, "smsv"},   {235, "SP40"},   {236, "SP44"}, {237, "SP54"}, {238, "SPIG"},
    {239, "SQZ2"},   {240, "SV10"},   {241, "STVA"},   {242, "STVB"},   {243, "STVC"}, {244, "STVX"}, {245, "STVY"},
    {246, "SVQ1"},   {247, "SVQ3"},   {248, "TLMS"},   {249, "TLST"},   {250, "TM20"}, {251, "TM2X"}, {252, "TMIC"},
    {253, "TMOT"},   {254, "TR20"},   {255, "TSCC"},   {256, "TV10"},   {257, "TVJP"}, {258, "TVMJ"}, {259, "TY2C"},
    {260, "TY2N"},   {261, "TY0N"},   {262, "UCOD"},   {263, "ULTI"},   {264, "v210"}, {265, "V261"}, {266, "V655"},
    {267, "VCR1"},   {268, "VCR2"},   {269, "VCR3-9"}, {270, "VDCT"},   {271, "VDOM"}, {272, "VDOW"}, {273, "VDTZ"},
    {274, "VGPX"},   {275, "VIFP"},   {276, "VIDS"},   {277, "VIVO"},   {278, "VIXL"}, {279, "VLV1"}, {280, "VP30"},
    {281, "VP31"},   {282, "VP40"},   {283, "VP50"},   {284, "VP60"},   {285, "VP61"}, {286, "VP62"}, {287, "VQC1"},
    {288, "VQC2"},   {289, "VQJC"},   {290, "vssv"},   {291, "VUUU"},   {292, "VX1K"}, {293, "VX2K"}, {294, "VXSP"},
    {295, "VYU9"},   {296, "VYUY"},   {297, "WBVC"},   {298, "WHAM"},   {299, "WINX"}, {300, "WJPG"}, {301, "WMV1"},
    {302, "WMV2"},   {303, "WMV3"},   {304, "WMVA"},   {305, "WNV1"},   {306, "WVC1"}, {307, "x263"}, {308, "X264"},
    {309, "XVID"},   {310, "XLV0"},   {311, "XMPG"},   {312, "XWV0-9"}, {313, "XXAN"}, {314, "Y16"},  {315, "Y411"},
    {316, "Y41P"},   {317, "Y444"},   {318, "Y8"},     {319, "YC12"},   {320, "YUV8"}, {321, "YUV9"}, {322, "YUVP"},
    {323, "YUY2"},   {324, "YUYV"},   {325, "YV12"},   {326, "YV16"},   {327, "YV92"}, {328, "ZLIB"}, {329, "ZMBV"},
    {330, "ZPEG"},   {331, "ZyGo"},   {332, "ZYYY"},
};

// A range key "H260-9": its three characters, then one digit from the first
// to the second; a range whose first digit is not below the second, or whose
// second digit is 0, matches nothing.
bool range_matches(const char* key, const char* id) {
  // row_matches passes only keys longer than four characters, so key[5] is at worst the
  // terminator, which then fails the test on hi.
  const char lo = key[3], hi = key[5];
  if (key[4] != '-' || lo < '0' || lo > '9' || hi < '1' || hi > '9' || lo >= hi) return false;
  // With "NVS0-5" the id "NVS3" matches and "NVS6" does not. The order of the tests keeps the
  // reads inside the id: three equal characters prove that id[3] exists, and a terminator there is
  // below lo, so id[4] is not reached.
  return std::strncmp(key, id, 3) == 0 && id[3] >= lo && id[3] <= hi && id[4] == '\0';
}

bool row_matches(const char* key, const char* id) {
  // The whole-text test holds for keys of every length, so a range key also matches its own
  // literal text.
  if (std::strcmp(key, id) == 0) return true;
  const size_t len = std::strlen(key);
  if (len > 4) return range_matches(key, id);
  // A four-character key had its only chance above. A shorter one accepts any ending: "Y8" matches
  // "Y8" and "Y800". An empty key would match every id, so the table must hold none.
  return len < 4 && std::strncmp(key, id, len) == 0;
}

constexpr uint32_t packed(const char* four) {
  // The first character lands in the lowest byte whatever the machine's byte order: "RLE4" gives
  // 0x34454C52. Each char passes through uint8_t first, because a negative char would be
  // sign-extended and set the bytes above its own.
  return static_cast<uint8_t>(four[0]) | static_cast<uint32_t>(static_cast<uint8_t>(four[1])) << 8 |
         static_cast<uint32_t>(static_cast<uint8_t>(four[2])) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(four[3])) << 24;
}

constexpr size_t key_length(const char* key) {
  // Counted by hand because std::strlen is not constexpr and could not serve the constants below.
  size_t n = 0;
  while (key[n] != '\0') ++n;
  return n;
}

// Counted ahead of the arrays because the size of a std::array must be a constant. The length test
// has to stay the same as in the loops that fill kExact and kPatterns, or the counts would no
// longer fit what they store.
constexpr size_t count_exact() {
  size_t n = 0;
  for (const NameRow& r : kCatalogue) n += key_length(r.text) == 4 ? 1 : 0;
  return n;
}
constexpr size_t kExactCount = count_exact();
constexpr size_t kPatternCount = std::size(kCatalogue) - kExactCount;

// The catalogue split for look-up, built while compiling: the four-character
// keys sorted by their bytes, and the few short and range keys in table order.
struct ExactKey {
  uint32_t key = 0;
  int row = 0;
  // Equal keys are ordered by row, so a key that stood in the table twice would be found at its
  // lower row, as in the row-by-row form.
  constexpr bool operator<(const ExactKey& o) const { return key != o.key ? key < o.key : row < o.row; }
};
constexpr std::array<ExactKey, kExactCount> kExact = [] {
  std::array<ExactKey, kExactCount> a{};
  size_t n = 0;
  for (const NameRow& r : kCatalogue)
    if (key_length(r.text) == 4) a[n++] = ExactKey{packed(r.text), static_cast<int>(r.value)};
  // The order is that of the packed numbers, in which the last character weighs most, so it is not
  // alphabetical. The binary search only needs the same operator< on both sides.
  std::sort(a.begin(), a.end());
  return a;
}();
// Keeps pointers to the rows, which a constant may hold because kCatalogue has static storage.
// Table order must be kept: the early stop in fourcc_in_catalogue relies on rising row values.
constexpr std::array<const NameRow*, kPatternCount> kPatterns = [] {
  std::array<const NameRow*, kPatternCount> a{};
  size_t n = 0;
  for (const NameRow& r : kCatalogue)
    if (key_length(r.text) != 4) a[n++] = &r;
  return a;
}();

}  // namespace

// The extern declaration in the header gives this const external linkage; without it the name
// would be local to this source file.
const NameTable kFourccCatalogue = kCatalogue;

int fourcc_in_catalogue_by_rows(const char* id_text) {
  for (const NameRow& r : kCatalogue)
    if (row_matches(r.text, id_text)) return static_cast<int>(r.value);
  return 0;
}

int fourcc_in_catalogue(const char* id_text) {
  int best = 0;
  // Only a text of exactly four characters can equal a four-character key, and packed() reads four
  // characters without checking.
  if (std::strlen(id_text) == 4) {
    const uint32_t key = packed(id_text);
    // Row 0 sorts before every real row, so the search lands on the first entry with this key if
    // there is one.
    auto it = std::lower_bound(kExact.begin(), kExact.end(), ExactKey{key, 0});
    if (it != kExact.end() && it->key == key) best = it->row;
  }
  for (const NameRow* r : kPatterns) {
    // An exact hit stands unless a short or range key has a lower row. "RLE4" is itself row 216,
    // but "RLE" in row 215 matches it as a prefix, so 215 is returned. "IV50" finds row 124 and
    // stops at the first pattern row above it. Without an exact hit the scan goes on until a
    // pattern matches or none is left.
    if (best != 0 && static_cast<int>(r->value) > best) break;
    if (row_matches(r->text, id_text)) return static_cast<int>(r->value);
  }
  return best;
}
