// The page's device, for the platform file of the web build.
#pragma once

#include <memory>

#include "console/device.hpp"

namespace ky {

std::unique_ptr<Device> open_page_device();

}  // namespace ky
