/*
 * Gives lcPicker its one definition; PickerProcess writes its debug lines there.
 */
#include "options/picker/PickerLog.h"

Q_LOGGING_CATEGORY(lcPicker, "mirevo.picker")
