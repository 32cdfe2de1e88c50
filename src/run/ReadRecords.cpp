#include "run/ReadRecords.h"

ReadRecords::ReadRecords(QObject *parent)
    : QObject(parent)
{
    // Whoever runs the reader connects its messages to a window (the repair
    // thread passes them on); the reader knows no window of its own.
    opened = false;
    bHideFrameEdge = false;

    ParaFormating.gridAlignFirstLineOnly = QString();

    // The reader's working flags start every run cleared. Counters, positions,
    // strings, the other work objects and the run's mode flags keep their
    // values: their owners reset them.
    bRemoveDefaultLayer = false;
    bLayerRemoved = false;
    bWrongFileFormat = false;
    FileVersionNotSupport = false;
    bFrameHypLink = false;
    bGradient = false;
    bHideTxtFrame = false;
    bChangePatern = false;
    bImageInTableCell = false;
    bStyleBased = false;
    bTextBlock = false;
    bMediaPlaceFalse = false;
    bGroupFrameCount = false;
    bBlankTxtFrame = false;
    bTableCellOnMultiplePage = false;
    b80Case = false;
    bRedMasBlk80Case = false;
    bImageInBox = false;
    bPageProBlock = false;
    bTxtFrameBookMark = false;
    charStyle = false;
    btempFileOpen = false;
    bImgWithButton = false;
    bTempShape = false;
    bCorrectSig = false;
    bLittleEndian = false;
    bBigEndian = false;
    bIdPresent = false;
    bImageData = false;
    bVedioFile = false;
    bAudioFile = false;
    bImage = false;
    bFileVersionIs5_5 = false;
    bFileVersionIsCS6_0 = false;
    bFileVersionIsCS7_0 = false;
    bForMasterPage = false;
    bSucess = false;
    bTotalPageOnSpread = false;
    bDoneCountPageOnSpread = false;
    bMasterPage = false;
    bMasterFlag = false;
    bMediaInTxt = false;
    bEllipse = false;
    bPolygon = false;
    bTriangle = false;
    bLine = false;
    bRounded = false;
    bInverseRounded = false;
    bBevel = false;
    bFileOpenSucess = false;
}

ReadRecords::~ReadRecords()
{
    // The member lists release themselves; the device is ours.
    if (device) {
        if (device->isOpen())
            device->close();
        delete device;
        device = nullptr;
    }
}
