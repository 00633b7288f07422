#include "options/picker/FillImagePickerRequest.h"
#include "options/picker/uFmSelFillBlankImg.h"

// The picker library's only export (see picker.map); the opener waits until the picker closes.
extern "C" __attribute__((visibility("default"))) void mirevoOpenFillImagePicker(
    QWidget* owner, const FillImagePickerRequest& request)
{
    TFmSelFillBlankImg picker(owner, request);
    picker.exec();
}
