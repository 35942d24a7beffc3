#pragma once

// Renders the real menu for each screenshot fixture to a PNG file, for a
// separate tool; nothing in the application calls it. The same rendering
// serves for pictures of other states (sheets, the commit preview).

#include <QImage>
#include <QString>
#include <QStringList>

class QWidget;

namespace orvane {

class AppModel;

namespace MenuScreenshots {
/// Creates `directory` with its parents and writes one PNG per fixture into
/// it, replacing files of the same name; returns the written paths in
/// fixture order. Throws the first failure met (std::runtime_error).
QStringList write(const QString& directory);

/// The menu of `model` as the pictures show it: its sections measured at
/// the content width, then drawn at 460 points and scale 2, light or dark,
/// with a sheet on show when the model holds one.
QImage menuPicture(AppModel& model, bool dark);
/// Any one view drawn the same way at `width` points (as tall as it needs).
QImage picture(QWidget& view, bool dark, int width);
/// Writes `image` to `path` as PNG, atomically; throws on failure.
void save(const QImage& image, const QString& path);
}  // namespace MenuScreenshots

}  // namespace orvane
