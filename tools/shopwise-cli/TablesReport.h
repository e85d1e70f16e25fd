#pragma once

#include <QString>

class TdmdSWC;

// Every open table of the analysis data module, the key report table first: its name, its columns
// in declared order and its rows, as text for a terminal or as one JSON object for scripts.
QString TablesReportJson(TdmdSWC& iModule);
QString TablesReportTable(TdmdSWC& iModule);
