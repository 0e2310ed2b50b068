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

// Two frames that place a quad (the inner one moves it up by 1, the outer one scales it by 2
// and moves it by 10 along x), a template and objects the game has no use for, a named
// material with a texture that the quad's material list refers to, a face of four corners and
// one of two, and no normals.
inline constexpr const char* kFramedMesh = R"(xof 0303txt 0032
template Vector {
 <3D82AB5E-62DA-11cf-AB39-0020AF71E433>
 FLOAT x;
 FLOAT y;
 FLOAT z;
}
Header { 1; 0; 1; }
Material Wood {
 0.5;0.25;0.125;1.0;;
 4.0;
 0.1;0.2;0.3;;
 0.0;0.0;0.0;;
 TextureFilename { "wood.png"; }
}
Frame Root {
 FrameTransformMatrix {
  2.0,0.0,0.0,0.0, 0.0,2.0,0.0,0.0, 0.0,0.0,2.0,0.0, 10.0,0.0,0.0,1.0;;
 }
 Frame Child {
  FrameTransformMatrix {
   1.0,0.0,0.0,0.0, 0.0,1.0,0.0,0.0, 0.0,0.0,1.0,0.0, 0.0,1.0,0.0,1.0;;
  }
  Mesh quad {
   5;
   0.0;0.0;0.0;, 0.0;1.0;0.0;, 1.0;1.0;0.0;, 1.0;0.0;0.0;, 5.0;5.0;5.0;;
   2;
   4;0,1,2,3;, 2;3,4;;
   VertexDuplicationIndices { 5; 5; 0, 1, 2, 3, 4; }
   MeshMaterialList { 1; 1; 0;; { Wood } }
  }
 }
}
)";
