// The local time zone of the process.
#pragma once

namespace platform {

// Without TZ the C library checks the zone file at every local-time conversion (a file
// status call each time: a list of 100,000 timestamps spent most of its reading there). When
// TZ is unset and the system has a zone file, TZ names that file, so the zone is the same and
// is read once. A TZ already set is left alone. Call it before any thread starts.
void PinLocalTimeZone();

}  // namespace platform
