/*
 * Checks how scanned serial devices become ordered choices with labels, and how an adapter name is
 * taken from a stable by-id name.
 */
#include <gtest/gtest.h>

#include "core/settings/SerialDeviceChoices.h"

namespace zr415::settings {
namespace {

// The expected order is: devices with a stable name first, sorted by that name, then other ttyUSB,
// then ttyACM, then ttyS in numeric order (S2 before S10), and ttyAMA last, whatever the scan
// order.
TEST(SerialDeviceChoices, AdaptersByNameFirstThenUsbAcmLegacy) {
    const std::vector<SerialDevice> scanned = {
        {"/dev/ttyACM0", "", "cdc_acm"},
        {"/dev/ttyAMA0", "", "uart-pl011"},
        {"/dev/ttyS0", "", ""},
        {"/dev/ttyS2", "", ""},
        {"/dev/ttyS10", "", ""},
        {"/dev/ttyUSB0",
         "/dev/serial/by-id/usb-Prolific_Technology_Inc._USB-Serial_Controller-if00-port0",
         "pl2303"},
        {"/dev/ttyUSB1", "", "ch341"},
        {"/dev/ttyUSB2", "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A12345-if00-port0",
         "ftdi_sio"},
    };
    // A device with a stable name is offered by that path and labelled with the adapter name plus
    // its kernel name in parentheses. Any other device is offered and labelled by its plain path.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A12345-if00-port0",
         "FTDI FT232R USB UART A12345 (ttyUSB2)"},
        {"/dev/serial/by-id/usb-Prolific_Technology_Inc._USB-Serial_Controller-if00-port0",
         "Prolific Technology Inc. USB-Serial Controller (ttyUSB0)"},
        {"/dev/ttyUSB1", "/dev/ttyUSB1"},
        {"/dev/ttyACM0", "/dev/ttyACM0"},
        {"/dev/ttyS0", "/dev/ttyS0"},
        {"/dev/ttyS2", "/dev/ttyS2"},
        {"/dev/ttyS10", "/dev/ttyS10"},
        {"/dev/ttyAMA0", "/dev/ttyAMA0"},
    };
    const auto choices = SerialDeviceChoices(scanned);
    ASSERT_EQ(choices.size(), expected.size());
    for (std::size_t i = 0; i < choices.size(); ++i) {
        EXPECT_EQ(choices[i].path, expected[i].first) << i;
        EXPECT_EQ(choices[i].label, expected[i].second) << i;
    }
    // An empty scan yields no choices.
    EXPECT_TRUE(SerialDeviceChoices({}).empty());
}

TEST(SerialDeviceChoices, AdapterNamesFromStableNames) {
    struct {
        const char *byId, *name;
    } cases[] = {
        {"/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A12345-if00-port0",
         "FTDI FT232R USB UART A12345"},
        {"usb-Silicon_Labs_CP2102_0001-if00", "Silicon Labs CP2102 0001"},
        {"pci-Oxford_OXPCIe952-port1", "Oxford OXPCIe952"},
        {"usb-", "usb-"},  // nothing left of the name: the name as it stands
    };
    // As the cases show, the folder and a leading bus prefix are dropped, the trailing -ifNN and
    // -portN parts are removed, and underscores become spaces. When nothing is left, the input is
    // returned unchanged.
    for (const auto& c : cases) EXPECT_EQ(AdapterName(c.byId), c.name) << c.byId;
}

}  // namespace
}  // namespace zr415::settings
