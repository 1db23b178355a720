// The bodies of the fuzz targets: each takes one input, runs the reader it is named for over it
// and stops the process (abort) when an answer breaks a promise of that reader. The libFuzzer
// programs (fuzz preset) and the regression suite of the ordinary tests call the same bodies.
#pragma once

#include <cstddef>
#include <cstdint>

namespace fuzz {

// The property-list reader: both reading roads answer the same, and what the writer makes of an
// answer reads back and writes the same again.
void plistTarget(const uint8_t* data, std::size_t size);
// The atlas reader: an atlas file of these bytes added to the sprite-frame cache and removed.
void atlasTarget(const uint8_t* data, std::size_t size);
// The particle reader: a particle file of these bytes made into a system that runs for a second.
void particleTarget(const uint8_t* data, std::size_t size);
// The play-state load: these bytes as every save file of the played title, loaded.
void playStateTarget(const uint8_t* data, std::size_t size);
// The zip reader: these bytes as an archive, each entry read to a bound; on the runner's stack.
void zipTarget(const uint8_t* data, std::size_t size);
// The room view: these bytes as the played title's description files, its views built and tapped.
void viewTarget(const uint8_t* data, std::size_t size);

}  // namespace fuzz
