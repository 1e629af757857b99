// The JSON form of a tar archive: the archive's facts, its members with every
// header and extended-record field, the headers no member followed and the
// end of the archive, written from the walk's records.
#pragma once

#include <cstdint>

#include "viewers/tar/tar_state.h"

// The walk starts: the file is taken as "tar"; the members' array opens.
void tar_json_begin(uint64_t blocks);
// A member as the walk has read it: its record, the block number and columns
// of its line, where a continued file goes on ('M').
void tar_json_member(const TarMember& m, uint64_t block, const TarColumns& columns, int64_t continued);
// The walk ends: the members' array closes, then the extended headers that no
// member followed and the end of the archive.
void tar_json_end();
