// The kfm command-line tool as a library: the sample order form, the commands (info, fields,
// render, export, merge, field layouts) and the demo's part, so the tool, the demo and the
// benchmarks run the same code.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "forms/kvKfm.h"

namespace kfmtool {

// Replaces Doc by the sample order form, built object by object.
void BuildSample(kvKfm::TKFM& Doc);
// The sample as the KFM file kept with the tool (what BuildSample gave when it was saved).
const std::vector<unsigned char>& EmbeddedSample();
// Loads the embedded sample into Doc (built in code when the tool was made without it).
void LoadSample(kvKfm::TKFM& Doc);

// Runs one command line (Args without the program name); returns the exit status.
int Run(const std::vector<std::string>& Args, std::ostream& Out, std::ostream& Err);

// Renders the sample to PNG and exports it in every format into Dir; returns the files written.
std::vector<std::string> WriteDemo(const std::string& Dir);

}  // namespace kfmtool
