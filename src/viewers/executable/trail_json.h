// The import trail (F) in the JSON form. A file the trail reads is an input
// of the run like a named one, with a document of its own; the image's
// document cannot stay open around theirs, so the trail runs in two steps.
// Inside the image's document the passes run as the text's do, a found file
// giving the trail only the DLL names of its import table, and the whole
// trail is written as the image's "import_trail" member. Once that document
// is written, each found file is dumped in the text's order into a document
// of its own.
#pragma once

#include "viewers/executable/image_util.h"

// The trail of the image at hand, written as its "import_trail" member (F
// only; nothing while a trail's files are being dumped).
void import_trail_json(const ImageContext& image, const PeHeaders& h);
// The documents of the files the last trail found, one after another; the
// step after an input's document, nothing when no trail found a file.
void import_trail_json_files();
