// The recording engine's test-only exports: read the call log, script results.
#pragma once

#include <stddef.h>
#include <stdint.h>

extern "C" {
// Empties the log and forgets every scripted result, texel and patch.
void recording_reset(void);
size_t recording_log_size(void);
const char* recording_log_line(size_t index);
// The result an export gives from now on (its bits: integers, float bits, addresses).
void recording_set_result(const char* name, uint64_t bits);
// A result for one call, used before the lasting one; queued results go in order.
void recording_queue_result(const char* name, uint64_t bits);
// What Input_GetMousePos_e writes.
void recording_set_mouse(float x, float y);
// Texels that Texture_Get_ColorD answers from (0 outside); row-major, width x height.
void recording_set_texels(int32_t width, int32_t height, const uint32_t* texels);
// A word that Gfx_RenderQuad_e / Gfx_RenderTriple_e write into the block they get.
void recording_patch_block(uint32_t index, uint32_t value);
// The bytes the last Texture_Load_c_e or Effect_Load_c_e call was given.
const uint8_t* recording_last_data(size_t* size);
}
