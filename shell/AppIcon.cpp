/*
 * Each call hands out an icon backed by a new engine that paints each size on demand.
 */
#include "AppIcon.h"

#include "AppIconEngine.h"

namespace korvix {

QIcon AppIcon() {
    return QIcon(new AppIconEngine);
}

} // namespace korvix
