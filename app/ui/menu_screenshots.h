#pragma once

// Renders the real menu for each screenshot fixture to a PNG file, for a
// separate tool; nothing in the application calls it.

#include <QString>
#include <QStringList>

namespace orvane {

namespace MenuScreenshots {
/// Creates `directory` with its parents and writes one PNG per fixture into
/// it, replacing files of the same name; returns the written paths in
/// fixture order. Throws the first failure met (std::runtime_error).
QStringList write(const QString& directory);
}  // namespace MenuScreenshots

}  // namespace orvane
