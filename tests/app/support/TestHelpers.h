// Waits and readers that the application's test areas share.
#ifndef ORVANE_TESTHELPERS_H
#define ORVANE_TESTHELPERS_H

#include "zembra.h"

#include <QString>

class AppLogger;
class GmModel;
class ZembraThread;

// Processes events until the command thread runs no command and holds none
// waiting; false if that takes longer than timeoutMs. Main thread only.
bool waitIdle(ZembraThread* thread, int timeoutMs = 30000);

// The status byte of image pixel (x, y) in the model's status array.
ZeStatus statusAt(const GmModel* model, int x, int y);

// A file's whole text as UTF-8; empty when it cannot be read.
QString fileText(const QString& path);
// Everything the logger has written to its file so far.
QString logText(const AppLogger& logger);

#endif
