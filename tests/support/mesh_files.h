#pragma once

// A unit square of two triangles; the first uses an opaque material, the second a half-transparent one.
inline constexpr const char* kSquareMesh = R"(xof 0303txt 0032
Mesh square {
 4;
 -0.5;-0.5;0.0;,
 -0.5;0.5;0.0;,
 0.5;0.5;0.0;,
 0.5;-0.5;0.0;;
 2;
 3;0,1,2;,
 3;0,2,3;;
 MeshNormals {
  1;
  0.0;0.0;-1.0;;
  2;
  3;0,0,0;,
  3;0,0,0;;
 }
 MeshTextureCoords {
  4;
  0.0;1.0;,
  0.0;0.0;,
  1.0;0.0;,
  1.0;1.0;;
 }
 MeshMaterialList {
  2;
  2;
  0,
  1;
  Material {
   1.0;0.0;0.0;1.0;;
   8.0;
   1.0;1.0;1.0;;
   0.0;0.0;0.0;;
  }
  Material {
   0.0;0.0;1.0;0.5;;
   8.0;
   1.0;1.0;1.0;;
   0.0;0.0;0.0;;
  }
 }
}
)";

// A triangle whose material list holds junk between its face indices and its material, as a
// damaged file may.
inline constexpr const char* kJunkMaterialListMesh = R"(xof 0303txt 0032
Mesh m {
 3;
 0;0;0;, 1;0;0;, 0;1;0;;
 1;
 3;0,1,2;;
 MeshMaterialList {
  1;
  1;
  0;;
  junk; { 3.5 } 7, 9;
 Material { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; }
 }
}
)";
