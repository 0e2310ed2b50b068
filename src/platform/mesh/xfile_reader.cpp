// The .x reader: a token stream over the text or binary encoding, and a parser of the objects
// meshes are made of (Frame, FrameTransformMatrix, Mesh, MeshNormals, MeshTextureCoords,
// MeshMaterialList, Material, TextureFilename). Every other object is skipped whole. Counts are
// never trusted: arrays grow as their elements are read, so a count larger than the file fails
// at the end of the data instead of asking for memory.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <string_view>

#include "platform/mesh/mesh_local.h"

namespace platform::mesh {

namespace {

// A token of either encoding. kName and kString carry text and kNumber carries its value as a
// double; kGuid and kOther carry nothing, since the parser only checks their kind. The default
// token is kEnd, which both lexers return at the end of the data.
struct Token {
  enum class Kind { kEnd, kName, kString, kNumber, kOpen, kClose, kGuid, kOther };
  Token() = default;
  explicit Token(Kind kind, std::string text = {}, double number = 0)
      : kind(kind), text(std::move(text)), number(number) {}

  Kind kind = Kind::kEnd;
  std::string text;  // kName, kString
  double number = 0;
};

// Binary token numbers of the format.
enum BinaryToken : uint16_t {
  // Each binary token starts with one of these as a 16-bit word; numbers not listed lex as kOther.
  kTokenName = 1,
  kTokenString = 2,
  kTokenInteger = 3,
  kTokenGuid = 5,
  kTokenIntegerList = 6,
  kTokenFloatList = 7,
  kTokenOpenBrace = 10,
  kTokenCloseBrace = 11,
  kTokenComma = 19,
  kTokenSemicolon = 20,
  kTokenTemplate = 31,
};

// Thrown by Lexer::Fail with the position already in the message and caught only in ReadXFile,
// which turns it into the error string, so nested parsing unwinds without a return check at every
// read.
class ParseError {
 public:
  explicit ParseError(std::string what) : what_(std::move(what)) {}
  const std::string& what() const { return what_; }

 private:
  std::string what_;
};

// Tokens of either encoding. Separators (',' and ';') carry nothing the parser needs (counts
// say where arrays end) and exporters place them loosely, so they are skipped.
class Lexer {
 public:
  // |binary| picks the token reader; |doubles| makes binary float lists 8-byte doubles instead of
  // 4-byte floats. The lexer keeps only pointers, so the data must outlive it.
  Lexer(const uint8_t* data, size_t size, bool binary, bool doubles)
      : at_(data), end_(data + size), begin_(data), binary_(binary), doubles_(doubles) {}

  // One token of lookahead: the first Peek reads and caches, later Peeks return the cache until
  // Next takes it. The returned reference is valid only until the next Next.
  const Token& Peek() {
    if (!peeked_) {
      peeked_ = binary_ ? NextBinary() : NextText();
    }
    return *peeked_;
  }
  Token Next() {
    Peek();
    Token token = std::move(*peeked_);
    peeked_.reset();
    return token;
  }

  // Binary positions are byte offsets into the possibly decompressed data; text positions are the
  // line numbers NextText counts.
  [[noreturn]] void Fail(const std::string& what) const {
    if (binary_) throw ParseError(what + " at byte " + std::to_string(at_ - begin_));
    throw ParseError(what + " on line " + std::to_string(line_));
  }

 private:
  // Any control character, space or punctuation ends a bare word, so "a{" lexes as a name and then
  // '{'.
  static bool IsWordEnd(uint8_t c) {
    return c <= ' ' || std::strchr("{}\"<>;,[]()", c) != nullptr;
  }

  Token NextText() {
    for (;;) {
      // Commas and semicolons are dropped along with whitespace; newlines are counted here for
      // error messages.
      while (at_ < end_ && (*at_ <= ' ' || *at_ == ',' || *at_ == ';')) {
        if (*at_ == '\n') ++line_;
        ++at_;
      }
      if (at_ == end_) return {};
      // Both '#' and '//' comments run to the end of the line; the loop then skips whitespace
      // again.
      if (*at_ == '#' || (*at_ == '/' && at_ + 1 < end_ && at_[1] == '/')) {
        while (at_ < end_ && *at_ != '\n') ++at_;
        continue;
      }
      break;
    }
    const uint8_t c = *at_++;
    switch (c) {
      case '{':
        return Token(Token::Kind::kOpen);
      case '}':
        return Token(Token::Kind::kClose);
      case '"': {
        const uint8_t* start = at_;
        while (at_ < end_ && *at_ != '"' && *at_ != '\n') ++at_;
        // Strings may not span lines; the closing quote is consumed after the text is copied.
        if (at_ == end_ || *at_ != '"') Fail("unterminated string");
        Token token(Token::Kind::kString, std::string(start, at_));
        ++at_;
        return token;
      }
      // The GUID's text is discarded up to '>', which must be on the same line.
      case '<':
        while (at_ < end_ && *at_ != '>' && *at_ != '\n') ++at_;
        if (at_ == end_ || *at_ != '>') Fail("unterminated GUID");
        ++at_;
        return Token(Token::Kind::kGuid);
      case '[':
      case ']':
      case '(':
      case ')':
      // A '>' outside a GUID lexes as kOther, which the parser rejects wherever data is expected.
      case '>':
        return Token(Token::Kind::kOther);
      default:
        break;
    }
    const uint8_t* start = at_ - 1;
    while (at_ < end_ && !IsWordEnd(*at_)) ++at_;
    const auto* first = reinterpret_cast<const char*>(start);
    const auto* last = reinterpret_cast<const char*>(at_);
    Token token;
    // from_chars rejects a leading '+', so it is stepped over unless it is the whole word. The
    // word is a number only if all of it parses to a finite value: "+3" gives 3, "1.5f" stops
    // early and is a name, "inf" parses but is not finite and is a name too.
    const char* number_start = first + (*first == '+' && last - first > 1 ? 1 : 0);
    const auto [end, error] = std::from_chars(number_start, last, token.number);
    if (error == std::errc() && end == last && std::isfinite(token.number)) {
      token.kind = Token::Kind::kNumber;
      return token;
    }
    token.kind = Token::Kind::kName;
    token.text.assign(first, last);
    return token;
  }

  template <typename T>
  T Read() {
    // Bytes are copied in host byte order; fewer than sizeof(T) left fails rather than reading
    // past the end.
    if (static_cast<size_t>(end_ - at_) < sizeof(T)) Fail("data ends inside a token");
    T value;
    std::memcpy(&value, at_, sizeof(T));
    at_ += sizeof(T);
    return value;
  }

  // A count of |element_size| items that must fit in what is left of the data.
  uint32_t ReadCount(size_t element_size) {
    const auto count = Read<uint32_t>();
    // The count is bounded by the bytes left before any element is read, e.g. 10 bytes left with
    // 4-byte elements allows at most 2; dividing rather than multiplying cannot overflow.
    if (count > static_cast<size_t>(end_ - at_) / element_size) Fail("list longer than the data");
    return count;
  }

  std::string ReadChars() {
    const uint32_t count = ReadCount(1);
    std::string text(reinterpret_cast<const char*>(at_), count);
    at_ += count;
    return text;
  }

  Token NextBinary() {
    // Elements of an open integer or float list come out one per call as kNumber tokens, so the
    // parser reads binary lists exactly like text numbers.
    if (list_left_ > 0) {
      --list_left_;
      Token token(Token::Kind::kNumber);
      if (!list_floats_)
        token.number = Read<uint32_t>();
      else
        token.number = doubles_ ? Read<double>() : Read<float>();
      // A NaN or infinite float fails here; the text lexer turns such words into names instead.
      if (!std::isfinite(token.number)) Fail("number that is not finite");
      return token;
    }
    for (;;) {
      if (at_ == end_) return {};
      switch (Read<uint16_t>()) {
        case kTokenName:
          return Token(Token::Kind::kName, ReadChars());
        case kTokenString:  // its separator follows as a token of its own
          return Token(Token::Kind::kString, ReadChars());
        case kTokenInteger:
          return Token(Token::Kind::kNumber, {}, Read<uint32_t>());
        case kTokenGuid:
          // The 16 GUID bytes are skipped, as the parser only needs to know a GUID was there.
          if (end_ - at_ < 16) Fail("data ends inside a GUID");
          at_ += 16;
          return Token(Token::Kind::kGuid);
        case kTokenIntegerList:
          list_left_ = ReadCount(4);
          list_floats_ = false;
          // The recursion returns the list's first element, or the token after the list when it is
          // empty.
          return NextBinary();
        case kTokenFloatList:
          list_left_ = ReadCount(doubles_ ? 8 : 4);
          list_floats_ = true;
          return NextBinary();
        case kTokenOpenBrace:
          return Token(Token::Kind::kOpen);
        case kTokenCloseBrace:
          return Token(Token::Kind::kClose);
        case kTokenComma:
        case kTokenSemicolon:
          continue;
        // Returned as the name "template" so the parser handles templates the same way in both
        // encodings.
        case kTokenTemplate:
          return Token(Token::Kind::kName, "template");
        default:
          return Token(Token::Kind::kOther);
      }
    }
  }

  const uint8_t* at_;
  const uint8_t* end_;
  const uint8_t* begin_;
  bool binary_, doubles_;
  int line_ = 1;
  // Elements still to come from the current binary list, and whether they are floats; zero means
  // no list is open.
  uint32_t list_left_ = 0;
  bool list_floats_ = false;
  std::optional<Token> peeked_;
};

// Frames nest; deeper than this is a damaged file, not a model.
constexpr int kMaxFrameDepth = 64;

// Recursive descent over the lexer's tokens. Meshes are appended to scene_ as their bodies close,
// and named top-level Materials go into named_materials_ so later references inside a
// MeshMaterialList resolve to them. Every failure throws ParseError through Lexer::Fail.
class Parser {
 public:
  explicit Parser(Lexer& lexer) : lex_(lexer) {}

  // Top-level frames start from the identity transform at depth 1; each top-level object must
  // begin with a name token.
  void ParseFile(XScene& scene) {
    scene_ = &scene;
    for (;;) {
      const Token& token = lex_.Peek();
      if (token.kind == Token::Kind::kEnd) return;
      if (token.kind != Token::Kind::kName) lex_.Fail("expected an object");
      const std::string type = lex_.Next().text;
      if (type == "template") {
        SkipTemplate();
      } else if (type == "Frame") {
        ParseFrame(glm::mat4(1.0f), 1);
      } else if (type == "Mesh") {
        ParseMesh(glm::mat4(1.0f));
      } else if (type == "Material") {
        const std::string name = OpenBody();
        Material material = ParseMaterialBody();
        // Only named materials are kept, as only they can be referenced; a later material of the
        // same name replaces the earlier one, and a reference gets whichever was defined when it
        // is read.
        if (!name.empty()) named_materials_[name] = std::move(material);
      } else {
        OpenBody();
        SkipRest();
      }
    }
  }

 private:
  // Reads the optional instance name and the opening brace of an object whose type has been
  // read, and an optional GUID after the brace; returns the name.
  std::string OpenBody() {
    std::string name;
    // A name is taken only before '{'; a number or string there fails on the brace check.
    if (lex_.Peek().kind == Token::Kind::kName) name = lex_.Next().text;
    if (lex_.Next().kind != Token::Kind::kOpen) lex_.Fail("expected '{'");
    if (lex_.Peek().kind == Token::Kind::kGuid) lex_.Next();
    return name;
  }

  // Skips to the brace that closes the current object, nested objects included.
  void SkipRest() {
    // Counts braces only, so every token in between, including objects that would otherwise be
    // parsed, is discarded; running out of data fails instead of looping.
    for (size_t depth = 1; depth > 0;) {
      const Token token = lex_.Next();
      if (token.kind == Token::Kind::kEnd) lex_.Fail("data ends inside an object");
      if (token.kind == Token::Kind::kOpen) ++depth;
      if (token.kind == Token::Kind::kClose) --depth;
    }
  }

  void SkipTemplate() {
    // Template bodies hold brackets and GUIDs that lex as kOther or kGuid; SkipRest discards them
    // with the rest.
    if (lex_.Next().kind != Token::Kind::kName) lex_.Fail("expected a template name");
    if (lex_.Next().kind != Token::Kind::kOpen) lex_.Fail("expected '{'");
    SkipRest();
  }

  // A reference ("{ name }", "{ name <guid> }" or "{ <guid> }") whose '{' has been read; returns the name.
  std::string ReadReference() {
    std::string name;
    // An empty reference "{ }" returns an empty name, which matches no stored material since
    // unnamed ones are never stored.
    if (lex_.Peek().kind == Token::Kind::kName) name = lex_.Next().text;
    if (lex_.Peek().kind == Token::Kind::kGuid) lex_.Next();
    if (lex_.Next().kind != Token::Kind::kClose) lex_.Fail("expected '}' after a reference");
    return name;
  }

  double Number() {
    const Token token = lex_.Next();
    if (token.kind != Token::Kind::kNumber) lex_.Fail("expected a number");
    return token.number;
  }
  float Float() {
    const double value = Number();
    // Doubles beyond float range fail here instead of becoming infinity in the cast.
    if (std::abs(value) > std::numeric_limits<float>::max()) lex_.Fail("number out of range");
    return static_cast<float>(value);
  }
  uint32_t Count() {
    const double value = Number();
    // Counts must be whole and fit in uint32: 3 and 3.0 pass, 2.5 and -1 fail.
    if (value < 0 || value > UINT32_MAX || value != std::floor(value)) lex_.Fail("expected a count");
    return static_cast<uint32_t>(value);
  }
  uint32_t Index(size_t limit) {
    const uint32_t index = Count();
    if (index >= limit) lex_.Fail("index out of range");
    return index;
  }
  glm::vec3 Vector() {
    // x and y are read in separate declarators, which C++ sequences, so the three values are taken
    // in file order.
    const float x = Float(), y = Float();
    return {x, y, Float()};
  }

  // Calls |child| for each object inside the current one, then reads its closing brace.
  // |child| gets the object's type; references go to |reference| (skipped when null).
  template <typename Child>
  void Children(Child&& child, const std::function<void(const std::string&)>& reference = nullptr) {
    for (;;) {
      Token token = lex_.Next();
      switch (token.kind) {
        case Token::Kind::kClose:
          return;
        case Token::Kind::kName:
          child(token.text);
          break;
        case Token::Kind::kOpen: {
          const std::string name = ReadReference();
          if (reference) reference(name);
          break;
        }
        // Fail never returns, so neither case falls through.
        case Token::Kind::kEnd:
          lex_.Fail("data ends inside an object");
        default:
          lex_.Fail("unexpected data inside an object");
      }
    }
  }

  void SkipObject() {
    OpenBody();
    SkipRest();
  }

  void ParseFrame(glm::mat4 parent, int depth) {
    // Bounds the recursion, which otherwise grows with each nested Frame in the file.
    if (depth > kMaxFrameDepth) lex_.Fail("frames nested too deeply");
    OpenBody();
    glm::mat4 transform = parent;
    Children([&](const std::string& type) {
      // The transform changes only when the matrix is read, so meshes and frames that precede it
      // inside this frame use the parent's transform.
      if (type == "FrameTransformMatrix") {
        OpenBody();
        glm::mat4 local;
        for (int i = 0; i < 16; ++i)
          local[i / 4][i % 4] = Float();
        transform = parent * local;
        // Anything after the 16 numbers is ignored.
        SkipRest();
      } else if (type == "Frame") {
        ParseFrame(transform, depth + 1);
      } else if (type == "Mesh") {
        ParseMesh(transform);
      } else {
        SkipObject();
      }
    });
  }

  void ParseMesh(const glm::mat4& transform) {
    OpenBody();
    XMesh mesh;
    mesh.transform = transform;
    // Positions and faces come before any child object, so the sizes ParseNormals and
    // ParseTextureCoords check against are already known.
    const uint32_t vertices = Count();
    for (uint32_t i = 0; i < vertices; ++i)
      mesh.positions.push_back(Vector());
    const uint32_t faces = Count();
    for (uint32_t f = 0; f < faces; ++f) {
      const uint32_t corners = Count();
      mesh.face_sizes.push_back(corners);
      for (uint32_t c = 0; c < corners; ++c)
        mesh.face_corners.push_back(Index(vertices));
    }
    bool have_normals = false, have_uvs = false, have_materials = false;
    Children([&](const std::string& type) {
      // Only the first object of each kind is read; repeats are skipped whole.
      if (type == "MeshNormals" && !have_normals) {
        have_normals = true;
        ParseNormals(mesh);
      } else if (type == "MeshTextureCoords" && !have_uvs) {
        have_uvs = true;
        ParseTextureCoords(mesh);
      } else if (type == "MeshMaterialList" && !have_materials) {
        have_materials = true;
        ParseMaterialList(mesh);
      } else {
        SkipObject();
      }
    });
    // A mesh inside a frame is appended when its own body closes, before the frame's later
    // children.
    scene_->meshes.push_back(std::move(mesh));
  }

  void ParseNormals(XMesh& mesh) {
    OpenBody();
    const uint32_t count = Count();
    for (uint32_t i = 0; i < count; ++i)
      mesh.normals.push_back(Vector());
    // Face and corner counts must match the mesh's, which keeps normal_corners parallel to
    // face_corners.
    if (Count() != mesh.face_sizes.size()) lex_.Fail("normals for another number of faces");
    for (const uint32_t corners : mesh.face_sizes) {
      if (Count() != corners) lex_.Fail("normal face with another number of corners");
      for (uint32_t c = 0; c < corners; ++c)
        mesh.normal_corners.push_back(Index(count));
    }
    SkipRest();
  }

  void ParseTextureCoords(XMesh& mesh) {
    OpenBody();
    // Exactly one coordinate pair per position, so uvs is indexed by position index.
    if (Count() != mesh.positions.size()) lex_.Fail("texture coordinates for another number of vertices");
    for (size_t i = 0; i < mesh.positions.size(); ++i) {
      const float u = Float();
      mesh.uvs.emplace_back(u, Float());
    }
    SkipRest();
  }

  void ParseMaterialList(XMesh& mesh) {
    OpenBody();
    Count();  // the number of materials: what the list gives below is what counts
    const uint32_t indices = Count();
    // More indices than faces fail; fewer are padded below.
    if (indices > mesh.face_sizes.size()) lex_.Fail("material indices for more faces than the mesh has");
    uint32_t highest = 0;
    // Indices are not checked as they are read because the materials they refer to come
    // afterwards; only the highest is checked once the list is known.
    for (uint32_t i = 0; i < indices; ++i) {
      mesh.face_materials.push_back(Count());
      highest = std::max(highest, mesh.face_materials.back());
    }
    // Inline materials and references fill mesh.materials in the order they appear; a reference to
    // a name no earlier top-level Material defined adds a default Material.
    Children(
        [&](const std::string& type) {
          if (type == "Material") {
            OpenBody();
            mesh.materials.push_back(ParseMaterialBody());
          } else {
            SkipObject();
          }
        },
        [&](const std::string& name) {
          const auto found = named_materials_.find(name);
          mesh.materials.push_back(found == named_materials_.end() ? Material{} : found->second);
        });
    // With no materials given, the face indices are dropped and Decode puts these faces on its
    // shared default material.
    if (mesh.materials.empty()) {
      mesh.face_materials.clear();
      return;
    }
    // E.g. three materials allow indices 0 to 2, so an index of 3 fails.
    if (highest >= mesh.materials.size()) lex_.Fail("a face uses a material the list does not give");
    // Fewer indices than faces: the last one goes on (a single index colours the whole mesh).
    mesh.face_materials.resize(mesh.face_sizes.size(), indices > 0 ? mesh.face_materials.back() : 0);
  }

  Material ParseMaterialBody() {
    Material m;
    // Diffuse takes four numbers, power one, specular and emissive three each with alpha set to 1;
    // ambient is not in the object and keeps Material's default. Separate declarators keep the
    // reads in file order.
    const float r = Float(), g = Float(), b = Float();
    m.diffuse = glm::vec4(r, g, b, Float());
    m.power = Float();
    m.specular = glm::vec4(Vector(), 1.0f);
    m.emissive = glm::vec4(Vector(), 1.0f);
    Children([&](const std::string& type) {
      // Both spellings are accepted; only the first texture name is kept and later ones are
      // skipped whole.
      if ((type == "TextureFilename" || type == "TextureFileName") && m.texture_file.empty()) {
        OpenBody();
        const Token name = lex_.Next();
        if (name.kind != Token::Kind::kString) lex_.Fail("expected a texture file name");
        m.texture_file = name.text;
        SkipRest();
      } else {
        SkipObject();
      }
    });
    return m;
  }

  // The lexer is borrowed and must outlive the parser.
  Lexer& lex_;
  XScene* scene_ = nullptr;
  std::map<std::string, Material> named_materials_;
};

}  // namespace

// out is written only on success. Bytes 4 to 7, the version, are not checked. Only ParseError is
// caught; other exceptions leave this function.
bool ReadXFile(const std::vector<uint8_t>& bytes, XScene& out, std::string& error) {
  // "xof 0303txt 0032": magic, version, encoding ("txt ", "bin ", "tzip", "bzip"), float size.
  constexpr size_t kHeader = 16;
  if (bytes.size() < kHeader || std::memcmp(bytes.data(), "xof ", 4) != 0) {
    error = "not a .x file";
    return false;
  }
  // Applies to the raw bytes; InflateMsZip bounds the decompressed output separately.
  if (bytes.size() > kMaxXFileBytes) {
    error = "file too large";
    return false;
  }
  const std::string_view encoding(reinterpret_cast<const char*>(bytes.data()) + 8, 4);
  const std::string_view float_size(reinterpret_cast<const char*>(bytes.data()) + 12, 4);
  // "tzip" is compressed text and "bzip" compressed binary.
  const bool compressed = encoding == "tzip" || encoding == "bzip";
  const bool binary = encoding == "bin " || encoding == "bzip";
  if (!binary && !compressed && encoding != "txt ") {
    error = "unknown .x encoding";
    return false;
  }
  // The float size matters only for binary float lists; text numbers are always parsed as doubles.
  if (float_size != "0032" && float_size != "0064") {
    error = "unknown .x float size";
    return false;
  }
  std::vector<uint8_t> inflated;
  const uint8_t* data = bytes.data() + kHeader;
  size_t size = bytes.size() - kHeader;
  if (compressed) {
    // The MSZIP data starts right after the 16-byte header, and the lexer then reads the inflated
    // bytes.
    if (!InflateMsZip(data, size, inflated, error)) return false;
    data = inflated.data();
    size = inflated.size();
  }
  XScene scene;
  Lexer lexer(data, size, binary, float_size == "0064");
  try {
    Parser(lexer).ParseFile(scene);
  } catch (const ParseError& failure) {
    error = failure.what();
    return false;
  }
  out = std::move(scene);
  return true;
}

}  // namespace platform::mesh
