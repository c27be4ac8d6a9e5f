// The XML reader's character sources: byte streams combined into CP932
// characters.
#include "base/xml/xml_char_source.h"

#include "platform/text_codec.h"

namespace vesqua::base {

uint32_t XmlByteSource::GetChar() {
  if (ended_) return 0;
  int lead = NextByte();
  if (lead <= 0) {
    ended_ = true;
    return 0;
  }
  if (!platform::IsCp932LeadByte(lead)) return static_cast<uint32_t>(lead);
  int trail = NextByte();
  if (trail < 0) return static_cast<uint32_t>(lead);
  if (trail == 0) {
    ended_ = true;  // the NUL still ends the input after this character
    return static_cast<uint32_t>(lead);
  }
  return static_cast<uint32_t>(lead << 8 | trail);
}

int XmlFileReader::NextByte() {
  if (pos_ == end_) {
    pos_ = 0;
    end_ = file_.Read(buffer_, sizeof buffer_);
    if (end_ == 0) return -1;
  }
  return buffer_[pos_++];
}

int XmlTextReader::NextByte() {
  if (pos_ >= text_.size()) return -1;
  return static_cast<unsigned char>(text_[pos_++]);
}

}  // namespace vesqua::base
