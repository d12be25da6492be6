#include "core/unit/PortProbe.h"

#include "core/unit/LineSettings.h"
#include "core/unit/PosixSerialPort.h"

namespace zr415::unit {

OpenError ProbeDevice(const std::string& device) {
    PosixSerialPort probe;
    OpenError error;
    if (!probe.Open(device)) return probe.LastOpenError();
    if (!probe.Configure(FormatLineSettings(kUnitBaud))) {
        error.reason = OpenFailure::BadSettings;
        error.device = device;
        error.text = device + " does not take the line settings.";
    }
    probe.Close();
    return error;
}

}  // namespace zr415::unit
