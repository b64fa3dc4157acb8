#pragma once
// Positions of a kinematic result file's event marks (module "interpol"): polynomials in time
// fitted through the epoch positions around each event, weighted by their covariances, written
// into the event records in place.

// Interpolates every event record of the file with up to points epoch positions (2 to 5), the
// requested degree (1 to 3) and the allowed missing epochs between the event's neighbours.
// 0 when done or when there is nothing to interpolate; -1 (traced) when the file cannot be
// opened, a record cannot be read or written, or the file holds no event record.
int interpol_events(const char* path, int degree, int points, int missing);
