#pragma once

// A folder that cannot be written while the object lives: its permission bits
// allow reading only.  Permission bits do not stop root, so a test that runs
// as root also gives up, in its own thread, the capability that lets root
// write anyway (CAP_DAC_OVERRIDE), and takes it back at the end.  Where that
// cannot be done, works() is false and why() says why (the test skips).

#include <QFile>
#include <QString>

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace vlm::test {

class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(const QString& folder) : m_folder(folder), m_permissions(QFile::permissions(folder))
    {
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
                                          | QFile::ReadOther | QFile::ExeOther);
        if (geteuid() == 0) {
            if (syscall(SYS_capget, &m_header, m_caps) != 0) {
                m_why = QStringLiteral("the capabilities of root cannot be read");
                return;
            }
            __user_cap_data_struct lowered[2] = {m_caps[0], m_caps[1]};
            lowered[0].effective &= ~(1u << CAP_DAC_OVERRIDE);
            if (syscall(SYS_capset, &m_header, lowered) != 0) {
                m_why = QStringLiteral("root cannot give up writing where permission bits forbid it");
                return;
            }
            m_lowered = true;
        }
        QFile probe(folder + QStringLiteral("/.read-only-probe"));
        if (probe.open(QIODevice::WriteOnly)) {
            probe.remove();
            m_why = QStringLiteral("the folder can still be written");
        }
    }
    ~ReadOnlyFolder()
    {
        if (m_lowered)
            syscall(SYS_capset, &m_header, m_caps);
        QFile::setPermissions(m_folder, m_permissions);
    }
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

    bool works() const { return m_why.isEmpty(); }
    const QString& why() const { return m_why; }

private:
    QString m_folder;
    QFile::Permissions m_permissions;
    __user_cap_header_struct m_header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct m_caps[2] = {};
    bool m_lowered = false;
    QString m_why;
};

}  // namespace vlm::test
