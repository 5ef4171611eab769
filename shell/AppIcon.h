#pragma once

#include <QIcon>

namespace korvix {

// The program's icon: a small window holding a colour table. The same drawing as
// app/korvix-config.svg, painted here so the window needs no image plugin.
QIcon AppIcon();

} // namespace korvix
