#pragma once

#include "simulate/SimulationRun.h"

#include <optional>
#include <string>
#include <string_view>

namespace molveran {

// What the simulation's own process (molveran-simulate) sends back on its standard output when
// it ends: the run, or why there is none, and what ngspice printed. One home for the format, on
// both sides of the pipe.
//
// The reply is lines of text, with the waveforms and the log as counted blocks of bytes:
//   molveran-simulate 1
//   end finished|latched|budget|time
//   measurement NAME VALUE        (each measurement that succeeded, the value as %.17g)
//   failed NAME                   (each that failed)
//   traces N                      then 5 N doubles in this machine's byte order: N of time,
//                                 then N each of out1, out2, base1 and base2
//   error TEXT                    (instead of end ... traces: the run failed)
//   log N                         then the N bytes ngspice printed
//   done
struct WorkerReply {
    std::optional<SimulationRun> run;
    std::string error; // why there is no run
    std::string log;
};

std::string encodeReply(const WorkerReply& reply);

// The reply in the bytes; nothing when they are not one whole reply. A run that ended by itself
// with fewer than two points of waveforms comes back as a failure (`error`) with its log.
std::optional<WorkerReply> decodeReply(std::string_view bytes);

} // namespace molveran
