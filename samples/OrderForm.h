// The sample order form: one letter page that uses every kind of form-document object. The kfm
// tool writes it, the demo renders and exports it, the benchmarks and tests draw it.
#pragma once

#include <string>
#include <vector>

#include "forms/kvKfm.h"

namespace OrderForm {

// Replaces Doc by the sample order form, built object by object.
void Build(kvKfm::TKFM& Doc);
// The sample as the KFM file kept with the library (what Build gave when it was saved).
const std::vector<unsigned char>& Embedded();
// Loads the kept sample into Doc (built in code when the library was made without the file).
void Load(kvKfm::TKFM& Doc);

// Renders the sample to PNG and exports it in every format into Dir; returns the files written,
// each failure as the file's name and why.
std::vector<std::string> WriteDemo(const std::string& Dir);

}  // namespace OrderForm
