#pragma once
// What the rebuilt document holds of movies, sounds and animations, for the
// repair report (repair.document.movies, .sounds, .animations): each entry
// names its frame and the options or settings set on it.
#include <QJsonArray>
#include <QJsonObject>

namespace MediaSummary {

// Every movie (kind "Movie") or sound ("Sound") placed in a frame:
// {"frame": name, "file": path, "options": {property: value, ...}}.
QJsonArray mediaList(const QJsonObject &model, const QString &kind);
// Every page item with animation settings: {"frame": name, "settings": {...}}.
QJsonArray animationList(const QJsonObject &model);

} // namespace MediaSummary
