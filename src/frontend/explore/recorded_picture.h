// A picture of the history as the program has it and back: the record, the picture of the shadow
// page and the run settings, coded as a screen file (with the exact view of a deep picture); and
// shown again from the entry with every record field, the palette, both pages and the run settings
// as they were.
#pragma once

#include "frontend/explore/picture_history.h"
#include "program/app.h"

namespace ixoral::explore {

// The picture on the screen now (it must be backed up in the shadow page, as every finished,
// completed or loaded picture is). Nothing of the program or the adapter changes: the record's
// colorMethod is stored as it stands.
HistoryEntry recordPicture(App& app);

// Puts the entry back: the record, the palette registers that differ, the picture on the visible
// page and in the shadow page, and the run settings but checkExisting (the save dialog's) and
// cpuIs386 (the processor's). The drawing state of the adapter is left as it is. False when the
// entry does not decode (nothing is changed then).
bool showRecordedPicture(App& app, const HistoryEntry& entry);

}  // namespace ixoral::explore
