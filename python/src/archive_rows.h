// The archive index for Python: the schema and statements the command-line indexer uses, and
// one packet's rows in the order those statements bind them.
#ifndef ORVTEMPORALXMP_PYTHON_ARCHIVE_ROWS_H
#define ORVTEMPORALXMP_PYTHON_ARCHIVE_ROWS_H

#include <pybind11/pybind11.h>

namespace orvtemporalxmp::python {

void BindArchiveIndex(pybind11::module_& m);

} // namespace orvtemporalxmp::python

#endif // ORVTEMPORALXMP_PYTHON_ARCHIVE_ROWS_H
