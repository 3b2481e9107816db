// quillory-imagegen: draws the images built into the runner (the particle
// shapes) and writes them as the embedded-image blob, both as a C++ source
// the runner compiles in and as the bare blob beside it:
//
//   quillory-imagegen OUTPUT.cpp OUTPUT.bin
//
// The blob: u32 image count (18), then per image u32 size and u32 offset
// from the blob's start; the images from offset 256, each on a 128-byte
// boundary. Images 0-14 are "RAW " 64 x 64 32-bit images, 16 a 64 x 64 PNG;
// 15 and 17 are left empty (size 0) for the pictures their owners bring.
// Every picture is white with the shape in alpha, centred on (32, 32),
// each pixel's alpha its coverage by 4 x 4 samples. Image 0 is the disk
// again; 1-14 the shapes pixel, disk, square, line, star, circle, ring,
// sphere, flare, spark, explosion, cloud, smoke and snow; 16 a soft glow.
// The noisy shapes (explosion, cloud, smoke) draw from a generator of a
// fixed seed, so every build makes the same bytes.
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kSide = 64;
constexpr double kCentre = 32.0;
constexpr double kPi = 3.14159265358979323846;
constexpr int kImageCount = 18;
constexpr size_t kFirstImage = 256, kAlign = 128;

// Coverage of a pixel in 0 .. 1 as a function of the point (x, y) measured
// from the centre.
using Shape = std::function<double(double x, double y)>;

double Clamp01(double v) { return std::min(1.0, std::max(0.0, v)); }

// A 4 x 4 supersampled picture of the shape.
std::vector<uint8_t> Alpha(const Shape& shape) {
  std::vector<uint8_t> alpha(kSide * kSide);
  for (int py = 0; py < kSide; ++py) {
    for (int px = 0; px < kSide; ++px) {
      double sum = 0;
      for (int sy = 0; sy < 4; ++sy)
        for (int sx = 0; sx < 4; ++sx)
          sum += Clamp01(shape(px + (sx + 0.5) / 4 - kCentre, py + (sy + 0.5) / 4 - kCentre));
      alpha[size_t(py) * kSide + px] = static_cast<uint8_t>(std::lround(sum / 16 * 255));
    }
  }
  return alpha;
}

// Smooth value noise on a lattice of random values from a fixed seed.
class CNoise {
 public:
  explicit CNoise(uint32_t seed) {
    for (double& v : m_lattice) {
      seed = seed * 1664525u + 1013904223u;
      v = double(seed >> 8) / double(1u << 24);
    }
  }
  // Four octaves, in 0 .. 1.
  double Fractal(double x, double y) const {
    double sum = 0, weight = 0, amplitude = 1, scale = 1.0 / 16;
    for (int o = 0; o < 4; ++o) {
      sum += amplitude * Value(x * scale, y * scale);
      weight += amplitude;
      amplitude *= 0.5;
      scale *= 2;
    }
    return sum / weight;
  }

 private:
  static constexpr int kCells = 32;
  double At(int x, int y) const { return m_lattice[size_t((y & (kCells - 1)) * kCells + (x & (kCells - 1)))]; }
  double Value(double x, double y) const {
    const int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    const double fx = x - x0, fy = y - y0;
    const double sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const double top = At(x0, y0) + (At(x0 + 1, y0) - At(x0, y0)) * sx;
    const double bottom = At(x0, y0 + 1) + (At(x0 + 1, y0 + 1) - At(x0, y0 + 1)) * sx;
    return top + (bottom - top) * sy;
  }
  double m_lattice[kCells * kCells];
};

double Radius(double x, double y) { return std::sqrt(x * x + y * y); }

// Inside a 5-pointed star of outer radius R and inner radius r, a point up.
double Star(double x, double y, double R, double r) {
  const double angle = std::atan2(x, -y);  // 0 points up
  const double sector = 2 * kPi / 5;
  double a = std::fmod(angle + 2 * kPi, sector);
  if (a > sector / 2) a = sector - a;
  // The edge from the tip (angle 0, R) to the notch (angle sector / 2, r).
  const double tx = 0, ty = R, nx = r * std::sin(sector / 2), ny = r * std::cos(sector / 2);
  const double px = Radius(x, y) * std::sin(a), py = Radius(x, y) * std::cos(a);
  const double cross = (nx - tx) * (py - ty) - (ny - ty) * (px - tx);
  return cross <= 0 ? 1.0 : 0.0;
}

// Distance from a point to the segment (0, 0)-(ex, ey).
double SegmentDistance(double x, double y, double ex, double ey) {
  const double t = Clamp01((x * ex + y * ey) / (ex * ex + ey * ey));
  return Radius(x - t * ex, y - t * ey);
}

std::vector<Shape> Shapes() {
  const CNoise explosion(0x51A7u), cloud(0xC10Du), smoke(0x5E0Cu);
  auto noisy = [](const CNoise& noise, double x, double y, double reach, double contrast) {
    const double fall = Clamp01(1 - Radius(x, y) / reach);
    return Clamp01((noise.Fractal(x + 64, y + 64) - 0.5) * contrast + fall * 1.3 - 0.1) * Clamp01(fall * 2.5);
  };
  return {
      /* pixel */ [](double x, double y) { return std::fabs(x) < 1.5 && std::fabs(y) < 1.5 ? 1.0 : 0.0; },
      /* disk */ [](double x, double y) { return Radius(x, y) < 30 ? 1.0 : 0.0; },
      /* square */ [](double x, double y) { return std::fabs(x) < 30 && std::fabs(y) < 30 ? 1.0 : 0.0; },
      /* line */ [](double x, double y) { return std::fabs(x) < 31 && std::fabs(y) < 2 ? 1.0 : 0.0; },
      /* star */ [](double x, double y) { return Star(x, y, 31, 12.5); },
      /* circle */ [](double x, double y) { return std::fabs(Radius(x, y) - 29) < 1.5 ? 1.0 : 0.0; },
      /* ring */
      [](double x, double y) {
        const double d = (Radius(x, y) - 22) / 6;
        return std::exp(-d * d);
      },
      /* sphere */ [](double x, double y) { return 1 - Radius(x, y) / 31; },
      /* flare */
      [](double x, double y) {
        const double r = Radius(x, y) / 31;
        const double glow = std::pow(Clamp01(1 - r), 1.5);
        const double rays = Clamp01(1 - r) * (std::exp(-x * x / 2) + std::exp(-y * y / 2));
        return glow + rays * 0.3;
      },
      /* spark */
      [](double x, double y) {
        const double r = Radius(x, y) / 31;
        const double arms = std::exp(-std::fabs(x) * 1.2) + std::exp(-std::fabs(y) * 1.2);
        return Clamp01(1 - r) * arms + std::pow(Clamp01(1 - r * 4), 2);
      },
      /* explosion */ [=](double x, double y) { return noisy(explosion, x, y, 31, 2.4); },
      /* cloud */ [=](double x, double y) { return noisy(cloud, x, y, 31, 1.6) * 0.9; },
      /* smoke */ [=](double x, double y) { return noisy(smoke, x, y, 31, 2.0) * 0.7; },
      /* snow */
      [](double x, double y) {
        double d = 1e9;
        for (int arm = 0; arm < 6; ++arm) {
          const double a = arm * kPi / 3, ex = 28 * std::sin(a), ey = -28 * std::cos(a);
          d = std::min(d, SegmentDistance(x, y, ex, ey));
          // Two short branches on each arm, at 60 % of its length.
          for (int side = -1; side <= 1; side += 2) {
            const double bx = 0.6 * ex, by = 0.6 * ey, ba = a + side * kPi / 4;
            d = std::min(d, SegmentDistance(x - bx, y - by, 9 * std::sin(ba), -9 * std::cos(ba)));
          }
        }
        return d < 1.6 ? 1.0 : 0.0;
      },
  };
}

std::vector<uint8_t> Rgba(const std::vector<uint8_t>& alpha) {
  std::vector<uint8_t> rgba(alpha.size() * 4);
  for (size_t i = 0; i < alpha.size(); ++i) {
    rgba[4 * i] = rgba[4 * i + 1] = rgba[4 * i + 2] = 255;
    rgba[4 * i + 3] = alpha[i];
  }
  return rgba;
}

void PutU32(std::vector<uint8_t>* out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out->push_back(uint8_t(v >> (8 * i)));
}

std::vector<uint8_t> RawImage(const std::vector<uint8_t>& alpha) {
  std::vector<uint8_t> out{'R', 'A', 'W', ' '};
  PutU32(&out, kSide);
  PutU32(&out, kSide);
  PutU32(&out, 0);  // 32-bit RGBA
  const std::vector<uint8_t> rgba = Rgba(alpha);
  out.insert(out.end(), rgba.begin(), rgba.end());
  return out;
}

void PngWrite(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}
void PngFlush(png_structp) {}

std::vector<uint8_t> PngImage(const std::vector<uint8_t>& alpha) {
  std::vector<uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  png_set_write_fn(png, &out, PngWrite, PngFlush);
  png_set_IHDR(png, info, kSide, kSide, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<uint8_t> rgba = Rgba(alpha);
  for (int y = 0; y < kSide; ++y) png_write_row(png, rgba.data() + size_t(y) * kSide * 4);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

std::vector<uint8_t> Blob() {
  const std::vector<Shape> shapes = Shapes();
  std::vector<std::vector<uint8_t>> images(kImageCount);
  images[0] = RawImage(Alpha(shapes[1]));
  for (int s = 0; s < 14; ++s) images[size_t(s) + 1] = RawImage(Alpha(shapes[size_t(s)]));
  images[16] = PngImage(Alpha([](double x, double y) { return std::pow(Clamp01(1 - Radius(x, y) / 31), 2); }));
  std::vector<uint8_t> blob;
  PutU32(&blob, kImageCount);
  size_t at = kFirstImage;
  std::vector<std::pair<uint32_t, uint32_t>> records;
  for (const auto& image : images) {
    records.push_back({uint32_t(image.size()), uint32_t(at)});
    at += (image.size() + kAlign - 1) / kAlign * kAlign;
  }
  for (const auto& [size, offset] : records) {
    PutU32(&blob, size);
    PutU32(&blob, offset);
  }
  for (size_t i = 0; i < images.size(); ++i) {
    blob.resize(records[i].second, 0);
    blob.insert(blob.end(), images[i].begin(), images[i].end());
  }
  return blob;
}

bool WriteSource(const char* path, const std::vector<uint8_t>& blob) {
  FILE* f = std::fopen(path, "w");
  if (!f) return false;
  std::fprintf(f, "// Written by quillory-imagegen: the embedded-image blob.\n");
  std::fprintf(f, "#include \"Files/Graphics/Graphics_EmbeddedImageBlob.h\"\n\n");
  std::fprintf(f, "alignas(16) const uint8_t g_EmbeddedImageBlob[] = {");
  for (size_t i = 0; i < blob.size(); ++i) std::fprintf(f, "%s%u,", i % 24 == 0 ? "\n" : "", blob[i]);
  std::fprintf(f, "\n};\nconst size_t g_EmbeddedImageBlobSize = %zu;\n", blob.size());
  return std::fclose(f) == 0;
}

bool WriteBinary(const char* path, const std::vector<uint8_t>& blob) {
  FILE* f = std::fopen(path, "wb");
  if (!f) return false;
  const bool written = std::fwrite(blob.data(), 1, blob.size(), f) == blob.size();
  return std::fclose(f) == 0 && written;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: quillory-imagegen OUTPUT.cpp OUTPUT.bin\n");
    return 2;
  }
  const std::vector<uint8_t> blob = Blob();
  if (!WriteSource(argv[1], blob) || !WriteBinary(argv[2], blob)) {
    std::fprintf(stderr, "quillory-imagegen: cannot write %s or %s\n", argv[1], argv[2]);
    return 1;
  }
  return 0;
}
