// The end of a scene, with the optional logo overlay in the bottom-right corner.
#include "binding/colors.h"
#include "binding/exports.h"
#include "binding/globals.h"
#include "binding/home_page.h"
#include "binding/system.h"

namespace {

// The sums are formed in double precision, then handed over as floats.
float corner_offset(int32_t extent, int32_t back, float jitter) {
  return static_cast<float>(static_cast<double>(extent) - back + static_cast<double>(jitter));
}

}  // namespace

void System::Gfx_EndScene() {
  if (logo_visible != 0 && logo_sprite && logo_jitter) {
    PointF mouse;
    Input_GetMousePos(mouse);
    logo_sprite->SetBlendMode(2);
    int32_t width = GetWidth();
    int32_t height = GetHeight();
    logo_sprite->Render(corner_offset(width, 30, logo_jitter->x),
                        corner_offset(height, 40, logo_jitter->y));

    // The hover test uses this frame's jitter; the colour and jitter chosen
    // below show from the next frame on.
    width = GetWidth();
    height = GetHeight();
    bool over = logo_sprite
                    ->GetHitBoxAt(corner_offset(width, 54, logo_jitter->x),
                                  corner_offset(height, 52, logo_jitter->y))
                    ->TestPoint(mouse.x, mouse.y);
    if (over) {
      logo_sprite->SetColor(make_argb(255, 255, 255, 0));
      logo_jitter->x = static_cast<float>(Random_Int(-2, 2));
      logo_jitter->y = static_cast<float>(Random_Int(-2, 2));
      if (Input_KeyDown(1) != 0) open_home_page();
    } else {
      logo_sprite->SetColor(make_argb(255, 255, 255, 255));
      *logo_jitter = PointF{};
    }
  }
  plexa_call::Gfx_EndScene_e(handle);
}
