/*
 * Gives the reader's process-wide working variables their storage and start values, and puts them
 * back to those values between runs. One macro list drives both jobs: it is expanded once at file
 * scope into definitions and once inside the reset function into assignments. A scalar or string
 * added to the list is therefore reset without further work. The raw byte buffers stand outside
 * the list, so a new buffer needs both its own definition and its own clearing line. Nothing here
 * locks, so a reset must not overlap with a reader that is still using these values.
 */
#include "records/ReaderState.h"

#include <cstring>

// Every reader global with its start value: each is defined from this list,
// and resetReaderGlobals sets each back to it, so the two cannot drift apart.
// The header says what each one holds.
#define VK_READER_GLOBALS(X) \
    X(quint8, EndianCheck, 0)                \
    X(quint8, FileModificationValue, 0)      \
    X(quint32, DocumentVresion, 0)           \
    X(quint32, DocumentSubVresion, 0)        \
    X(quint32, TotalPage, 0)                 \
    X(bool, bLittleEndian, false)            \
    X(bool, bBigEndian, false)               \
    X(bool, bFileVersionIs5_5, false)        \
    X(bool, bFileVersionIsCS6_0, false)      \
    X(bool, bFileVersionIsCS7_0, false)      \
    X(qint64, FileSize, 0)                   \
    X(qint32, OffsetCount, 0)                \
    X(qint32, NewValue, 0)                   \
    X(quint32, TotalRecord, 0)               \
    X(bool, bIdPresent, false)               \
    X(bool, bSucess, false)                  \
    X(bool, bImageData, false)               \
    X(bool, bVedioFile, false)               \
    X(bool, bAudioFile, false)               \
    X(bool, bImage, false)                   \
    X(bool, btempFileOpen, false)            \
    X(bool, b80Case, false)                  \
    X(bool, bRedMasBlk80Case, false)         \
    X(QString, IdtempFilePath, )             \
    X(QString, BlkOffTmpFilePath, )          \
    X(QString, MstBlkTmpFilePath, )          \
    X(QString, SingleIdtempFilePath, )       \
    X(QString, AniPreBlkTmpFilePath, )       \
    X(QString, RedTableTempFilePath, )       \
    X(QString, RedToctempFilePath, )         \
    X(QString, RedBookMarkTempFilePath, )    \
    X(qint64, CurrentPos, 0)                 \
    X(qint64, NewPos, 0)                     \
    X(qint64, NewPosOne, 0)                  \
    X(qint64, NewPosTwo, 0)                  \
    X(qint64, NewPosSix, 0)                  \
    X(qint64, NewPosNine, 0)                 \
    X(qint64, NewCurPos, 0)                  \
    X(quint8, OneByteValue, 0)               \
    X(quint16, twoByteValue, 0)              \
    X(quint32, record, 0)                    \
    X(quint64, EightbyteValue, 0)            \
    X(quint32, Size, 0)                      \
    X(quint32, Count, 0)                     \
    X(quint32, Length, 0)                    \
    X(quint32, TempVal, 0)                   \
    X(quint32, BlockLen, 0)                  \
    X(quint32, NextRecord, 0)                \
    X(double, dValue, 0)                     \
    X(double, cellvalue, 0)                  \
    X(quint32, cell_rec_len, 0)              \
    X(qint32, Sp, 0)                         \
    X(qint32, Mp, 0)                         \
    X(bool, bForMasterPage, false)           \
    X(bool, bMasterPage, false)              \
    X(bool, bMasterFlag, false)              \
    X(qint32, SpreadPageIndex, 0)            \
    X(qint32, TotalSpread, 0)                \
    X(qint32, TotalPageOnSpread, 0)          \
    X(bool, bTotalPageOnSpread, false)       \
    X(bool, bDoneCountPageOnSpread, false)   \
    X(qint32, PageCunt, 0)                   \
    X(bool, bPageProBlock, false)            \
    X(bool, bHideFrameEdge, false)           \
    X(bool, bRemoveDefaultLayer, false)      \
    X(bool, bLayerRemoved, false)            \
    X(QString, ActiveLayerName, )            \
    X(quint32, ScreenModeId, 0)              \
    X(quint32, NextId, 0)                    \
    X(quint32, recId, 0)                     \
    X(quint32, FrameId, 0)                   \
    X(quint32, TxtFrameId, 0)                \
    X(qint32, tf, 0)                         \
    X(qint32, TextFrameCounter, 0)           \
    X(QString, TextFrameName, )              \
    X(QString, TocTxtFrmName, )              \
    X(qint32, qImageNameCount, 0)            \
    X(qint32, rawPage, 0)                    \
    X(bool, bGroupFrameCount, false)         \
    X(bool, bBlankTxtFrame, false)           \
    X(bool, bImageInBox, false)              \
    X(bool, bImgWithButton, false)           \
    X(bool, bFrameHypLink, false)            \
    X(bool, bMediaInTxt, false)              \
    X(bool, bMediaPlaceFalse, false)         \
    X(bool, bTempShape, false)               \
    X(bool, bLine, false)                    \
    X(bool, bTriangle, false)                \
    X(bool, bEllipse, false)                 \
    X(bool, bPolygon, false)                 \
    X(bool, bRounded, false)                 \
    X(bool, bInverseRounded, false)          \
    X(bool, bBevel, false)                   \
    X(quint32, LockedTxtFrame, 0)            \
    X(bool, bHideTxtFrame, false)            \
    X(qint16, HideFrame, 0)                  \
    X(qint16, IgnorTextWrap, 0)              \
    X(double, dTxtFrameOpacity, 0)           \
    X(double, dTxtFrameTint, 0)              \
    X(double, dFrameGradientAngle, 0)        \
    X(double, dLineWeight, 0)                \
    X(bool, bGradient, false)                \
    X(quint32, GradientType, 0)              \
    X(QString, ImageFilePath, )              \
    X(QString, ImgScript, )                  \
    X(QString, sAfterLen, )                  \
    X(qint16, qcount, 0)                     \
    X(qint16, Eq, 0)                         \
    X(qint32, CuntImgMed, 0)                 \
    X(bool, bImageInTableCell, false)        \
    X(bool, bBothImgAndTxt, false)           \
    X(bool, bObjectRelatedTxt, false)        \
    X(QString, TotalTextString, )            \
    X(qint32, TotalReadLen, 0)               \
    X(qint32, TotalTextLen, 0)               \
    X(bool, bTextBlock, false)               \
    X(qint32, TotalAfterLen, 0)              \
    X(qint32, StartPosition, 0)              \
    X(bool, bTxtFrameBookMark, false)        \
    X(bool, bChangePatern, false)            \
    X(quint32, LastTable_Id, 0)              \
    X(qint64, TableCellBlkPos, 0)            \
    X(bool, bTableCellOnMultiplePage, false) \
    X(qint32, FixedCunt, 0)                  \
    X(QString, qresult_new, )                \
    X(bool, charStyle, false)                \
    X(bool, bStyleBased, false)              \
    X(qint32, BasedStyleCunt, 0)

// Braces let one pattern serve both kinds of entry: Sp becomes qint32 Sp{0}; and ImgScript, whose
// third argument is empty, becomes QString ImgScript{}; which is an empty string. With parentheses
// the empty case would declare a function instead of a variable. Braces also refuse a constant
// that does not fit its type, such as 300 for a quint8.
#define VK_DEFINE(type, name, start) type name{start};
// The header's extern declarations are in view here, so an entry whose type differs from its
// declaration does not compile. A variable declared there but left out of the list shows up only
// at link time, once something uses it.
VK_READER_GLOBALS(VK_DEFINE)
#undef VK_DEFINE
char OneBytebuff[1]{};
// Arrays cannot go through the list, because the reset assigns with = and C++ arrays cannot be
// assigned.
char TwoBytebuff[2]{};
char FourBytebuff[4]{};
char EightBytebuff[8]{};
char tempbuff[kTempBuffSize]{};

// Restores values only: it closes no device and deletes no file. Clearing the temp-file paths
// merely forgets them, and btempFileOpen turns false whatever the input device is, so a caller
// that still needs a path must use it first. Calling it twice in a row has the same effect as
// calling it once.
void resetReaderGlobals()
{
// Uses the same type{start} form as the definition, so an entry gets exactly its initial value
// again, for example Sp = qint32{0}; or ImgScript = QString{};.
#define VK_RESET(type, name, start) name = type{start};
    // The start values are constants and no entry reads another, so the order of the list does not
    // matter to the reset.
    VK_READER_GLOBALS(VK_RESET)
#undef VK_RESET
    std::memset(OneBytebuff, 0, sizeof OneBytebuff);
    // sizeof gives the full buffer length only because these are true arrays. Were one changed to
    // a pointer, it would yield the pointer's size instead.
    std::memset(TwoBytebuff, 0, sizeof TwoBytebuff);
    std::memset(FourBytebuff, 0, sizeof FourBytebuff);
    std::memset(EightBytebuff, 0, sizeof EightBytebuff);
    // Clears all kTempBuffSize (3952) bytes, not just the part last filled, so no block bytes of
    // an earlier document stay behind.
    std::memset(tempbuff, 0, sizeof tempbuff);
}
