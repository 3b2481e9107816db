// The virtual keys drawn (IO_VirtualKeysDraw.cpp).
#pragma once

// The shown keys over the finished frame.
void IO_RenderVirtualButtons();
