/*
 * Builds the texts of list columns 1 to 7 from one entry. A zero data rate or bit depth leaves its
 * cell empty, and silence is shown as a word.
 */
#include "core/catalogue/BitstreamRow.h"

namespace zr415::catalogue {

BitstreamRowTexts BitstreamRow(const BitstreamEntry& e) {
    BitstreamRowTexts row;
    row[0] = TextOf(e.formatText);
    row[1] = TextOf(e.configText);
    if (e.dataRate != 0) row[2] = std::to_string(e.dataRate);
    if (e.bitDepth != 0) row[3] = std::to_string(e.bitDepth);
    // A zero Hz/Chan number shows the name's own three characters instead.
    row[4] = e.hzPerChan != 0 ? std::to_string(e.hzPerChan) : std::string(TextOf(e.hzPerChanText));
    row[5] = TextOf(e.videoText);
    row[6] = e.levelDb == kLevelSilence ? std::string("silence") : std::to_string(e.levelDb);
    return row;
}

}  // namespace zr415::catalogue
