// The program's wiring of the processing window to processing, apart from
// the window so that tests can use the window with a driver of their own.
#include "processing/COM_Processing.h"
#include "processing/FailureNotes.h"
#include "processing/frmProcessFile.h"

ProcessingDriver DefaultProcessingDriver()
{
    ProcessingDriver driver;
    driver.ProcessCurrentFile = [](const QString& fileName, const QString& folder, ProcessingProgress* window) {
        return ProcessCurrentFile(fileName, folder, window);
    };
    driver.ProcessGPSFile = [](const QString& folder, ProcessingProgress* window) {
        return ProcessGPSFile(folder, window);
    };
    driver.DeleteFailedFileEntries = [](const QString& fileName) { return DeleteFailedFileEntries(fileName); };
    driver.LastOutcome = [] { return LastFileOutcome(); };
    return driver;
}
