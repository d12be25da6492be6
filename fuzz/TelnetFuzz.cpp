// Feeds arbitrary server bytes to the Telnet layer of network ports, cut into reads at the
// sizes the first bytes give, and a network device string to its parser. The layer must
// never crash, never grow without bound, and give the same line data however the bytes are cut.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "core/unit/NetworkDevice.h"
#include "core/unit/TelnetCodec.h"

using namespace zr415::unit;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::size_t cut = data[0];
    const std::span<const std::uint8_t> wire(data + 1, size - 1);

    TelnetCodec whole, pieces;
    whole.Opening(true);
    pieces.Opening(true);
    std::vector<std::uint8_t> dataWhole, replyWhole, dataPieces, replyPieces;
    whole.Receive(wire, &dataWhole, &replyWhole);
    for (std::size_t at = 0; at < wire.size();) {
        const std::size_t n = std::min(wire.size() - at, cut + 1);
        pieces.Receive(wire.subspan(at, n), &dataPieces, &replyPieces);
        at += n;
    }
    if (dataWhole != dataPieces || replyWhole != replyPieces) std::abort();
    if (dataWhole.size() > wire.size()) std::abort();
    if (whole.TakeSubnegotiations().size() > TelnetCodec::kMaxQueued) std::abort();

    std::vector<std::uint8_t> encoded;
    whole.EncodeData(wire, &encoded);

    NetworkDevice device;
    ParseNetworkDevice(std::string(wire.begin(), wire.end()), &device);
    return 0;
}
