// Symbol visibility of the public surface.
//
// The library is built with hidden visibility; every class and function that hosts may call is
// marked ORVTEMPORALXMP_API so that it, and its type information (needed to catch XMP_Error
// across the library boundary), stays visible.
#ifndef ORVTEMPORALXMP_EXPORT_H
#define ORVTEMPORALXMP_EXPORT_H

#if defined(_WIN32)
#if defined(ORVTEMPORALXMP_EXPORTS)
#define ORVTEMPORALXMP_API __declspec(dllexport)
#else
#define ORVTEMPORALXMP_API __declspec(dllimport)
#endif
#else
#define ORVTEMPORALXMP_API __attribute__((visibility("default")))
#endif

// For the private helper types nested in exported classes: a nested class takes the visibility
// of its enclosing class, and these are internals.
#if defined(_WIN32)
#define ORVTEMPORALXMP_HIDDEN
#else
#define ORVTEMPORALXMP_HIDDEN __attribute__((visibility("hidden")))
#endif

#endif // ORVTEMPORALXMP_EXPORT_H
