/*
 * Forwards each CColl call to the matching plexa_call function on the stored handle, so the object
 * carries nothing but that number. Create takes a new handle from the engine, and SetHandle adopts
 * one made elsewhere.
 */
#include "binding/ccoll.h"

#include "binding/exports.h"

CColl::~CColl() = default;

// Copies only the CColl part: a subclass that does not override Clone gets a plain CColl back with
// the same handle.
std::unique_ptr<CColl> CColl::Clone() const { return std::make_unique<CColl>(*this); }

void CColl::SetHandle(CollHandle new_handle) { handle = new_handle; }

CollHandle CColl::Create(EngineHandle engine, float x, float y, float w, float h, ArgbColor color) {
  // Any handle held before is replaced; its engine box is left as it is.
  handle = plexa_call::CCollision_e(engine, x, y, w, h);
  if (color != 0) plexa_call::CColl_SetColor_e(handle, color);
  return handle;
}

// For example, an answer of 2 has bit 0 clear and gives true, while 3 gives false.
bool CColl::TestPoint(float x, float y) {
  // The engine clears bit 0 for a point inside; the other bits mean nothing here.
  return (plexa_call::CColl_TextPoint_e(handle, x, y) & 1) == 0;
}

void CColl::SetColor(ArgbColor color) { plexa_call::CColl_SetColor_e(handle, color); }
void CColl::Move(float dx, float dy) { plexa_call::CColl_Move_e(handle, dx, dy); }
void CColl::Render(uint32_t arg) { plexa_call::CColl_Render_e(handle, arg); }
CollHandle CColl::GetHandle() const { return handle; }
void CColl::SetPoint(float x, float y) { plexa_call::CColl_SetPoint_e(handle, x, y); }
void CColl::SetWH(float w, float h) { plexa_call::CColl_SetWH_e(handle, w, h); }
float CColl::GetX() { return plexa_call::CColl_GetX_e(handle); }
float CColl::GetY() { return plexa_call::CColl_GetY_e(handle); }
float CColl::GetW() { return plexa_call::CColl_GetW_e(handle); }
float CColl::GetH() { return plexa_call::CColl_GetH_e(handle); }
