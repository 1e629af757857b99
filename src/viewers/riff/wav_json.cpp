// The JSON form of a WAVE file that passed the check: the chunk tree from the
// form to the data chunk, with the format, the sampler, labelled-text and
// fact chunks, the texts of an INFO list, and the data's measures.
#include <cstdio>

#include "kit/json.h"
#include "kit/record.h"
#include "viewers/riff/riff_json.h"
#include "viewers/riff/wav.h"
#include "viewers/riff/wav_names.h"

namespace {

// The fields of a chunk record in file order, each written only when the
// chunk's declared size covers it (the record's own header included).
class CoveredFields {
 public:
  CoveredFields(const char* key, uint64_t offset, uint32_t ck_size) : declared_(uint64_t{ck_size} + 8) {
    json().key(key);
    json().begin_object();
    json().field("offset", offset);
  }
  ~CoveredFields() { json().end_object(); }
  CoveredFields(const CoveredFields&) = delete;
  CoveredFields& operator=(const CoveredFields&) = delete;
  template <typename T>
  void field(const char* name, T value) {
    const uint64_t at = at_;
    at_ += sizeof(T);
    if (declared_covers(declared_, at, sizeof(T))) json().field(name, value);
  }

 private:
  uint64_t declared_;
  uint64_t at_ = 8;  // past the chunk's id and size
};

void sampler(const WavSamplerChunk& c) {
  CoveredFields f("smpl", c.offset, c.ckSize);
  f.field("dwManufacturer", c.dwManufacturer);
  f.field("dwProduct", c.dwProduct);
  f.field("dwSamplePeriod", c.dwSamplePeriod);
  f.field("dwMIDIUnityNote", c.dwMIDIUnityNote);
  f.field("dwMIDIPitchFraction", c.dwMIDIPitchFraction);
  f.field("dwSMPTEFormat", c.dwSMPTEFormat);
  f.field("dwSMPTEOffset", c.dwSMPTEOffset);
  f.field("cSampleLoops", c.cSampleLoops);
  f.field("cbSamplerData", c.cbSamplerData);
}

void labelled_text(const WavLabelledTextChunk& c) {
  CoveredFields f("ltxt", c.offset, c.ckSize);
  f.field("dwName", c.dwName);
  f.field("dwSampleLength", c.dwSampleLength);
  f.field("dwPurposeID", c.dwPurposeID);
  f.field("wCountry", c.wCountry);
  f.field("wLanguage", c.wLanguage);
  f.field("wDialect", c.wDialect);
  f.field("wCodePage", c.wCodePage);
}

void fact(const WavFactChunk& c) {
  CoveredFields f("fact", c.offset, c.ckSize);
  f.field("dwSampleLength", c.dwSampleLength);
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
