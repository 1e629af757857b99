// The name tables of the image dump: machine codes, characteristics bits,
// subsystems, data directory entries, section alignments and relocation types.
#pragma once

#include <cstdint>

#include "kit/names.h"

extern const NameTable kMachineNames;
extern const NameTable kFileCharacteristicNames;
extern const NameTable kSubsystemNames;
extern const NameTable kSectionCharacteristicNames;
extern const NameTable kSectionAlignmentNames;
extern const NameTable kRelocationTypeNames;
constexpr uint32_t kDllWdmDriver = 0x2000;
constexpr uint32_t kSectionAlignMask = 0x00700000;

const char* machine_name(uint16_t machine);
// "EXPORT" ... "DELAY_IMPORT"; "unused" from index 14 on.
const char* data_directory_name(uint32_t index);
