#pragma once
// Our own badge pictures of the languages folder: the audio badge's divider, audio format and
// channel-layout logos under Audio/, and language flags under Flags/.
#include <QImage>
#include <QStringList>

namespace ui::skin {

// The names (without ".png") drawn by WriteLanguagePictures.
QStringList AudioFormatLogoNames();
QStringList ChannelLogoNames();
QStringList FlagNames();
QImage AudioDividerPicture();
QImage AudioFormatLogo(const QString& Name);
QImage ChannelLogo(const QString& Name);
QImage FlagPicture(const QString& Name);
// Writes Audio/ and Flags/ into folder; returns the files that failed.
QStringList WriteLanguagePictures(const QString& folder);

} // namespace ui::skin
