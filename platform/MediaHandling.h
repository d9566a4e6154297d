#pragma once
// The desktop's choice of what happens when a disc with a given content type arrives: the
// list of content types for which it does nothing ("x-content/video-dvd", ...).
#include "platform/CommandRunner.h"

#include <QString>
#include <QStringList>
#include <memory>

class IMediaHandling
{
public:
    virtual ~IMediaHandling() = default;
    // Whether the desktop has this setting at all.
    virtual bool Available() = 0;
    // The content types the desktop ignores; false when they cannot be read.
    virtual bool ReadIgnored(QStringList& Types) = 0;
    virtual bool WriteIgnored(const QStringList& Types) = 0;
};

// The setting in force: the installed one, else the Linux one (created at the first call).
IMediaHandling& MediaHandling();
// Installs a setting the caller keeps alive; nullptr restores the Linux one.
// Returns the one installed before.
IMediaHandling* SetMediaHandling(IMediaHandling* setting);

// The Linux form: the GNOME schema org.gnome.desktop.media-handling through gsettings, run by
// Run; unavailable when the schema (or gsettings) is missing.
std::unique_ptr<IMediaHandling> CreateLinuxMediaHandling(tCommandRunner Run, QString Program = QStringLiteral("gsettings"));

// A gsettings string array ("['a', 'b']", "@as []") as a list; false for anything else.
bool ParseGVariantStringArray(const QString& Text, QStringList& Items);
// The list in the form gsettings accepts ("['a', 'b']").
QString GVariantStringArray(const QStringList& Items);
