/*
 * Switches two file access capabilities off and on by reading the capability sets, editing the
 * effective one and writing them back. The constructor and destructor do this for the calling
 * thread, so both must run on the same thread. dropFileAccessOverrideForExec() works on the
 * bounding set instead, and nothing here undoes that.
 */
#include "tests/support/NoFileAccessOverride.h"

#include <cerrno>
#include <cstring>
#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

constexpr unsigned kOverrides[] = { CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH };

struct Capabilities {
    __user_cap_header_struct header { _LINUX_CAPABILITY_VERSION_3, 0 };
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] {};
};

bool readCapabilities(Capabilities& caps)
{
    // The zero pid in the header means the calling thread.
    return ::syscall(SYS_capget, &caps.header, caps.data) == 0;
}

bool writeCapabilities(Capabilities& caps)
{
    return ::syscall(SYS_capset, &caps.header, caps.data) == 0;
}

// Drops the overrides from the effective set, or raises them again where permitted.
void setEffective(Capabilities& caps, bool on)
{
    for (const unsigned cap : kOverrides) {
        // The sets are split into 32-bit words: CAP_DAC_READ_SEARCH is 2, so it is bit 1u << 2 = 4
        // of word 0.
        auto& word = caps.data[cap / 32];
        const unsigned bit = 1u << (cap % 32);
        if (!on)
            word.effective &= ~bit;
        else if (word.permitted & bit)
            word.effective |= bit;
    }
}

} // namespace

NoFileAccessOverride::NoFileAccessOverride()
{
    Capabilities caps;
    if (!readCapabilities(caps)) {
        m_failure = QString::fromLocal8Bit(std::strerror(errno));
        return;
    }
    // The permitted set stays as it is; without it there the destructor could not raise the bits
    // again.
    setEffective(caps, false);
    if (!writeCapabilities(caps)) {
        m_failure = QString::fromLocal8Bit(std::strerror(errno));
        return;
    }
    m_active = true;
}

NoFileAccessOverride::~NoFileAccessOverride()
{
    if (!m_active)
        return;
    // Raised again from the permitted set, which kept them.
    Capabilities caps;
    if (readCapabilities(caps)) {
        setEffective(caps, true);
        writeCapabilities(caps);
    }
}

bool dropFileAccessOverrideForExec()
{
    // An exec as root fills the capability sets up to the bounding set, so lowering the effective
    // set alone would not last. EINVAL, for a capability the kernel does not know, counts as
    // success.
    for (const unsigned cap : kOverrides) {
        if (::prctl(PR_CAPBSET_DROP, cap, 0, 0, 0) != 0 && errno != EINVAL)
            return false;
    }
    return true;
}
