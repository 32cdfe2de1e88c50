#pragma once
// The rebuild's answer to what the reader finds: each finding is handed to
// the rebuild method that writes its script, and each record handed on to
// the reader of its subsystem, at once, as the walk goes on; what raw
// recovery salvages goes onto the target document's pages the same way.
#include "reader/Findings.h"

class DocumentRebuild;

class RebuildFindings : public Findings
{
public:
    explicit RebuildFindings(DocumentRebuild &run) : rebuild(run) {}

    void imageFound() override;
    void layerFound() override;
    void mediaFound(const QString &path) override;
    void frameBoundsFound() override;
    void storyRecordFound(BlockWalk &walk) override;
    void frameHyperlinkFound(int hyperlinkId) override;
    void textHyperlinksFound(quint32 size) override;
    void footnoteOptionsFound(int optionsId) override;
    quint32 mediaOptionsFound(quint32 size) override;
    int animationFound(int size) override;
    QString styleNameOf(int styleId) override;
    void storySalvaged(const QString &text) override;
    void imageSalvaged(const QString &inDesignPath) override;
    void nothingSalvaged() override;
    void salvageDone() override;

private:
    DocumentRebuild &rebuild;
};
