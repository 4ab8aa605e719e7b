// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QAccessibleInterface;

namespace talewright {

class MapWindow;

// Lets assistive technology walk the map: the map's view has a child for every box (a button, named by
// its label and how many arrows lead in and out; pressing it does what a click does) and then for every
// arrow (a graphic, named by its kind and where it runs from and to). Installed once for the program.
void InstallMapAccessibility();

// The child of the map's view for its box or arrow: boxes first, then arrows, by the graph's order. The
// window registers it and deletes it when it draws another map.
QAccessibleInterface* NewMapItemAccessible(MapWindow& map, int child);

} // namespace talewright
