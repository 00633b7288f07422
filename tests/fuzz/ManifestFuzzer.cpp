// libFuzzer target: the version manifest reader and the comparison, fed arbitrary bytes.
// Built only with clang; tests/fuzz/README.md says how it is run.
#include "updater/uCompareFileVersionData.h"
#include "updater/uFileVersionData.h"

#include <cstddef>
#include <cstdint>

namespace {

const TFileVersionData& installedRelease()
{
    static const TFileVersionData installed = [] {
        TFileVersionData data;
        LoadFileVersionDataFromBytes("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                     "<filelist FileCount=\"3\" PackVersion=\"7\">"
                                     "<FILE><srcFile>Mirevo</srcFile><FileVersion>1.0.0.1</FileVersion></FILE>"
                                     "<FILE><srcFile>update</srcFile><FileVersion>1.0.0.1</FileVersion></FILE>"
                                     "<FILE><srcFile>languages/English.lng</srcFile><FileVersion>3</FileVersion></FILE>"
                                     "</filelist>",
            QStringLiteral("installed"), data);
        return data;
    }();
    return installed;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    const QByteArray content = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes), qsizetype(size));
    TFileVersionData server;
    try {
        LoadFileVersionDataFromBytes(content, QStringLiteral("fuzz"), server);
    } catch (const ManifestError&) {
        return 0;
    }
    // Both directions: the fuzzed manifest as the server's and as the installed one.
    const TCompareResult forward = CompareFileVersionData(installedRelease(), server);
    const TCompareResult backward = CompareFileVersionData(server, installedRelease());
    if (forward.OlderRelease && !forward.Rows.isEmpty())
        __builtin_trap();
    if (backward.Rows.size() > installedRelease().FileData.size() * (server.FileData.size() + 1))
        __builtin_trap();
    return 0;
}
