// The JSON form of a WAVE file that passed the check: the chunk tree from the
// form to the data chunk, with the format, the sampler, labelled-text and
// fact chunks, the texts of an INFO list, and the data's measures.
#include <cstdio>

#include "kit/json.h"
#include "viewers/riff/riff_json.h"
#include "viewers/riff/wav.h"
#include "viewers/riff/wav_names.h"

namespace {

void sampler(const WavSamplerChunk& c) {
  JsonOut& j = json();
  j.key("smpl");
  j.begin_object();
  j.field("offset", c.offset);
  j.field("dwManufacturer", c.dwManufacturer);
  j.field("dwProduct", c.dwProduct);
  j.field("dwSamplePeriod", c.dwSamplePeriod);
  j.field("dwMIDIUnityNote", c.dwMIDIUnityNote);
  j.field("dwMIDIPitchFraction", c.dwMIDIPitchFraction);
  j.field("dwSMPTEFormat", c.dwSMPTEFormat);
  j.field("dwSMPTEOffset", c.dwSMPTEOffset);
  j.field("cSampleLoops", c.cSampleLoops);
  j.field("cbSamplerData", c.cbSamplerData);
  j.end_object();
}

void labelled_text(const WavLabelledTextChunk& c) {
  JsonOut& j = json();
  j.key("ltxt");
  j.begin_object();
  j.field("offset", c.offset);
  j.field("dwName", c.dwName);
  j.field("dwSampleLength", c.dwSampleLength);
  j.field("dwPurposeID", c.dwPurposeID);
  j.field("wCountry", c.wCountry);
  j.field("wLanguage", c.wLanguage);
  j.field("wDialect", c.wDialect);
  j.field("wCodePage", c.wCodePage);
  j.end_object();
}

void fact(const WavFactChunk& c) {
  JsonOut& j = json();
  j.key("fact");
  j.begin_object();
  j.field("offset", c.offset);
  j.field("dwSampleLength", c.dwSampleLength);
  j.end_object();
}

void data_measures(ByteView file, const WavFormatChunk& fmt, const RIFFCHUNK& data) {
  JsonOut& j = json();
  const uint64_t at = data.offset + RIFFCHUNK::kSize;
  const uint64_t remainder = file.size > at ? file.size - at : 0;
  j.field("data_offset", at);
  j.field("data_present", data.cb < remainder ? uint64_t{data.cb} : remainder);
  j.field("trailing_bytes", remainder > data.cb ? remainder - data.cb : 0);
  if (fmt.wfx.nAvgBytesPerSec != 0)
    j.field_real("seconds", static_cast<double>(data.cb) / fmt.wfx.nAvgBytesPerSec);
  else
    j.field_null("seconds");
  if (data.cb > remainder) {
    char text[160];
    std::snprintf(text, sizeof text, "Indicated length of data %u GREATER than remainder %llu bytes!", data.cb,
                  static_cast<unsigned long long>(remainder));
    j.diagnostic(data.offset, text);
  }
}

}  // namespace

void wav_json(ByteView f) {
  JsonOut& j = json();
  RiffTree tree(f);
  tree.begin();
  tree.chunk(0);
  const WavFormatChunk fmt = decode_wav_format_chunk(f, kWavFormatChunk);
  tree.chunk(kWavFormatChunk);
  json_wave_format(fmt.wfx);
  j.field_text("compression", wav_compression_name(fmt.wfx.wFormatTag));
  for (uint64_t pos = wav_after_format(f); f.has(pos, 8); pos = wav_next_chunk(f, pos)) {
    const WavChunkKind kind = wav_chunk_kind(f, pos);
    if (kind == kWavOther && !wav_chunk_has_text_id(f, pos)) break;
    if (!tree.chunk(pos)) continue;
    if (kind == kWavData) {
      data_measures(f, fmt, decode_chunk(f, pos));
      break;
    }
    if (kind == kWavSampler) sampler(decode_sampler_chunk(f, pos));
    if (kind == kWavLabelledText) labelled_text(decode_labelled_text_chunk(f, pos));
    if (kind == kWavFact) fact(decode_fact_chunk(f, pos));
  }
  tree.end();
}
