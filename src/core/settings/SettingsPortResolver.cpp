/*
 * Wraps a copy of the store in a resolver: ports in PortMap's range are looked up anew on each
 * call, and all others use the default device.
 */
#include "core/settings/SettingsPortResolver.h"

#include "core/settings/PortMap.h"

namespace zr415::settings {

unit::PortResolver SettingsPortResolver(SettingsFile store) {
    return [store](int port) {
        if (port < PortMap::kFirstPort || port > PortMap::kLastPort)
            return unit::DefaultPortDevice(port);
        return PortMap(store).DevicePath(port);
    };
}

}  // namespace zr415::settings
