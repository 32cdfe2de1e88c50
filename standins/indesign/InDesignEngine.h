#pragma once
// The thread on which every ExtendScript of the InDesign stand-in runs, its
// JavaScript engine and the journal. A QJSEngine may only be used on the
// thread that made it, so callers hand jobs over and wait for them.
#include "InDesignStandIn.h"
#include "indesign/TextFlow.h"

#include <QObject>
#include <QString>
#include <QVariantList>

#include <memory>

namespace StandIn {
namespace InDesign {

// What the scripts' runtime asks of the machine: files, paths, images and
// the rendering of pages. Lives on the engine thread.
class Host : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // A Mac path (or a path of the script's File objects) mapped beneath the
    // root, with "." and ".." resolved so that it cannot leave the root.
    Q_INVOKABLE QString localPath(const QString &macPath) const;
    Q_INVOKABLE bool exists(const QString &macPath) const;
    Q_INVOKABLE bool writeText(const QString &macPath, const QString &text) const;
    // The file's text, or a null value when it cannot be read.
    Q_INVOKABLE QVariant readText(const QString &macPath) const;
    // [width, height] in pixels, or [] when the file is no readable image.
    Q_INVOKABLE QVariantList imageSize(const QString &macPath) const;
    Q_INVOKABLE bool removeFile(const QString &macPath) const;
    // The file's first bytes as hexadecimal text ("" when it cannot be read):
    // what the place filters look at.
    Q_INVOKABLE QString fileHead(const QString &macPath) const;
    // The whole file as base64 (a null value when it cannot be read or is
    // larger than an embedded graphic may be): what embedding keeps.
    Q_INVOKABLE QVariant readBase64(const QString &macPath) const;
    // Renders the pages described (see PageRenderer.h) as JPEG files
    // "<folder>/1.jpg", "2.jpg", ...; returns the number written.
    Q_INVOKABLE int renderPages(const QString &pagesJson, const QString &macFolder) const;
    // Whether the story described (one story of the page images, see
    // TextFlow.h) holds text its frames do not show.
    Q_INVOKABLE bool storyOverset(const QString &storyJson) const;
    // Where the text of the story described stands (TextFlow.h,
    // storyPlaces), as a JSON array.
    Q_INVOKABLE QString storyPlaces(const QString &storyJson) const;
    // The same for the one story whose thread a script grows (see
    // TextFlow.h, OversetCheck): check `serial` goes on with the frames and
    // blocks given (JSON arrays), or starts afresh under that serial when
    // `restart`. Answers "overset", "fits", "more" (give further blocks) or
    // "lost" (the check of that serial is gone: restart it).
    Q_INVOKABLE QString oversetGoOn(int serial, bool restart, const QString &framesJson, const QString &blocksJson,
                                    bool moreBlocks);
    Q_INVOKABLE QString schema() const;
    // InDesign is hidden (System Events set its process invisible): it shows
    // no window, so a script finds no active window.
    Q_INVOKABLE bool hidden() const;

private:
    std::unique_ptr<PageRenderer::OversetCheck> m_oversetCheck;
    int m_oversetSerial = -1;
};

// Runs fn on the engine thread and waits for it.
struct Outcome {
    bool ran = false;
    bool ok = false;
    QString error;
    int line = 0;
};
Outcome runScript(const QString &scriptText, const QString &fileNameForErrors);
QString evaluateInRuntime(const QString &expression); // a runtime call whose result is a string
void resetEngine(); // also shows InDesign again
// Hides InDesign (the System Events hide) or shows it.
void setHidden(bool hidden);
// How much of the engine thread's CPU time one script may use before it is
// interrupted and recorded as failed (0: no limit).
void setCpuLimitMs(int ms);

} // namespace InDesign
} // namespace StandIn
