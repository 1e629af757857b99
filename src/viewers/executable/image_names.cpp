// Name tables of the image dump, as data.
#include "viewers/executable/image_names.h"

namespace {

// Turns the numeric codes and flag bits of PE and COFF headers into the words that the dump
// prints. The arrays are private here and are reached through the NameTable objects and the two
// lookup functions at the end. Rows pair a value with its text, so values may have gaps; only the
// data directory names go by position.
constexpr NameRow kMachines[] = {
    {0x014C, "i386"},  {0x0160, "R3000 big endian"}, {0x0162, "R3000"}, {0x0166, "R4000"}, {0x0168, "R10000"},
    {0x0184, "Alpha"}, {0x01F0, "PowerPC"},
};

// One row per bit, so a value can match several rows: 0x2102 is EXECUTABLE_IMAGE, 32BIT_MACHINE
// and DLL.
constexpr NameRow kFileCharacteristics[] = {
    {0x0001, "RELOCS_STRIPPED"},
    {0x0002, "EXECUTABLE_IMAGE"},
    {0x0004, "LINE_NUMS_STRIPPED"},
    {0x0008, "LOCAL_SYMS_STRIPPED"},
    {0x0010, "AGGRESIVE_WS_TRIM"},
    {0x0080, "BYTES_REVERSED_LO"},
    {0x0100, "32BIT_MACHINE"},
    {0x0200, "DEBUG_STRIPPED"},
    {0x0400, "REMOVABLE_RUN_FROM_SWAP"},
    {0x0800, "NET_RUN_FROM_SWAP"},
    {0x1000, "SYSTEM"},
    {0x2000, "DLL"},
    {0x4000, "UP_SYSTEM_ONLY"},
    {0x8000, "BYTES_REVERSED_HI"},
};

constexpr NameRow kSubsystems[] = {
    {1, "Native"}, {2, "Windows GUI"}, {3, "Windows character"}, {5, "OS/2 character"}, {7, "Posix character"},
};

// The position is the directory index, 0 for EXPORT up to 13 for DELAY_IMPORT, so inserting or
// reordering a name shifts the ones behind it.
constexpr const char* kDataDirectories[] = {
    "EXPORT",    "IMPORT",    "RESOURCE", "EXCEPTION",   "SECURITY",     "BASERELOC", "DEBUG",
    "COPYRIGHT", "GLOBALPTR", "TLS",      "LOAD_CONFIG", "BOUND_IMPORT", "IAT",       "DELAY_IMPORT",
};

// Bits 20 to 22 have no rows because together they form one number, named by the alignment table
// below: 0x00500000 gives 5, ALIGN_16BYTES.
constexpr NameRow kSectionCharacteristics[] = {
    {0x00000001, "DSECT"},
    {0x00000002, "NOLOAD"},
    {0x00000004, "GROUP"},
    {0x00000008, "NO_PAD"},
    {0x00000010, "COPY"},
    {0x00000020, "CODE"},
    {0x00000040, "INITIALIZED_DATA"},
    {0x00000080, "UNINITIALIZED_DATA"},
    {0x00000100, "OTHER"},
    {0x00000200, "INFO"},
    {0x00000400, "OVER"},
    {0x00000800, "REMOVE"},
    {0x00001000, "COMDAT"},
    {0x00004000, "PROTECTED"},
    {0x00008000, "FARDATA"},
    {0x00010000, "SYSHEAP"},
    {0x00020000, "PURGEABLE"},
    {0x00040000, "LOCKED"},
    {0x00080000, "PRELOAD"},
    {0x01000000, "NRELOC_OVFL"},
    {0x02000000, "DISCARDABLE"},
    {0x04000000, "NOT_CACHED"},
    {0x08000000, "NOT_PAGED"},
    {0x10000000, "SHARED"},
    {0x20000000, "EXECUTE"},
    {0x40000000, "READ"},
    {0x80000000, "WRITE"},
};

// By bits 20 to 22 of the section characteristics.
constexpr NameRow kSectionAlignments[] = {
    {0, "ALIGN_DEFAULT(16)"}, {1, "ALIGN_1BYTES"},  {2, "ALIGN_2BYTES"},  {3, "ALIGN_4BYTES"},
    {4, "ALIGN_8BYTES"},      {5, "ALIGN_16BYTES"}, {6, "ALIGN_32BYTES"}, {7, "ALIGN_64BYTES"},
};

// Keyed by the type in the top four bits of a relocation entry: 0x3A10 is type 3, HIGHLOW, at page
// offset 0xA10.
constexpr NameRow kRelocationTypes[] = {
    {0, "ABSOLUTE"}, {1, "HIGH"},         {2, "LOW"},     {3, "HIGHLOW"},
    {4, "HIGHADJ"},  {5, "MIPS_JMPADDR"}, {6, "SECTION"}, {7, "REL32"},
};

}  // namespace

// A const at namespace scope is local to its file by default; the extern declarations in the
// header make these six visible to the printers.
const NameTable kMachineNames = kMachines;
const NameTable kFileCharacteristicNames = kFileCharacteristics;
const NameTable kSubsystemNames = kSubsystems;
const NameTable kSectionCharacteristicNames = kSectionCharacteristics;
const NameTable kSectionAlignmentNames = kSectionAlignments;
const NameTable kRelocationTypeNames = kRelocationTypes;

const char* machine_name(uint16_t machine) { return name_of(kMachineNames, machine, "unknown"); }

const char* data_directory_name(uint32_t index) { return name_at(kDataDirectories, index, "unused"); }
