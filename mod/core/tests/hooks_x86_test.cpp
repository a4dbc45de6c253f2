// The 32-bit detours as the i686 compiler builds them for the shipping library.
// The objects are loaded into a CPU emulator with their relocations applied; what
// they call outside themselves is answered by the test (the narrator's and the
// house subsystem's entry points record their calls), the exception chain lives
// in an emulated thread block, and the detours are called exactly as the game and
// the system call the functions they replace.
#include <gtest/gtest.h>
#include <unicorn/unicorn.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kPage = 0x1000;
constexpr uint32_t kStackBase = 0x00100000;
constexpr uint32_t kStackTop = 0x00110000;
constexpr uint32_t kThreadBlock = 0x00200000;  // FS:[0] is the head of the exception chain
constexpr uint32_t kGdt = 0x00300000;
constexpr uint32_t kReturn = 0x00500000;       // a page of hlt; reaching it ends a call
constexpr uint32_t kImage = 0x20000000;
constexpr uint32_t kStubs = 0x30000000;
constexpr uint32_t kStubSize = 16;
constexpr uint32_t kData = 0x40000000;
constexpr uint32_t kChainEnd = 0xFFFFFFFF;

// Field order of kr_hooks_layout (hooks_x86_layout.cpp).
enum Field { kDepth, kCountLines, kScreenToWorld, kMouseLeft, kBalloon, kDoPrimitive, kBuildError, kPlayEvent,
             kPickPortal, kGetKeyState, kGetAsyncKeyState, kSetCursorPos, kTileOn, kTileX, kTileY, kForcedPortal,
             kShiftCtrlOn, kOverrideShift, kOverrideCtrl, kCtrlPressedUntil, kFieldCount };

std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

uint16_t U16(const std::vector<uint8_t>& b, size_t at) { return static_cast<uint16_t>(b[at] | (b[at + 1] << 8)); }
uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

// A data segment descriptor: present, writable, 32-bit; a limit in pages when paged.
uint64_t Descriptor(uint32_t base, uint32_t limit, bool paged) {
  uint64_t d = limit & 0xFFFF;
  d |= static_cast<uint64_t>(base & 0xFFFFFF) << 16;
  d |= static_cast<uint64_t>(0x92) << 40;
  d |= static_cast<uint64_t>((limit >> 16) & 0xF) << 48;
  d |= static_cast<uint64_t>(paged ? 0xC : 0x4) << 52;
  d |= static_cast<uint64_t>(base >> 24) << 56;
  return d;
}

// A 32-bit machine: stack, thread block with its exception chain, the loaded
// objects, and stubs whose code hook runs a test action before their ret.
class Machine {
 public:
  Machine() {
    EXPECT_EQ(uc_open(UC_ARCH_X86, UC_MODE_32, &uc_), UC_ERR_OK);
    Map(kStackBase, kStackTop - kStackBase);
    Map(kThreadBlock, kPage);
    Map(kGdt, kPage);
    Map(kReturn, kPage);
    Map(kStubs, 0x10000);
    Map(kData, 0x10000);
    const std::vector<uint8_t> hlt(kPage, 0xF4);
    Write(kReturn, hlt.data(), hlt.size());
    // Flat data segments, and FS on the thread block as in a Windows thread.
    const uint64_t gdt[4] = {0, 0, Descriptor(0, 0xFFFFF, true), Descriptor(kThreadBlock, 0xFFF, false)};
    Write(kGdt, gdt, sizeof gdt);
    uc_x86_mmr gdtr{};
    gdtr.base = kGdt;
    gdtr.limit = sizeof gdt - 1;
    EXPECT_EQ(uc_reg_write(uc_, UC_X86_REG_GDTR, &gdtr), UC_ERR_OK);
    const uint32_t flat = 2 << 3, fs = 3 << 3;
    for (int reg : {UC_X86_REG_SS, UC_X86_REG_DS, UC_X86_REG_ES}) EXPECT_EQ(uc_reg_write(uc_, reg, &flat), UC_ERR_OK);
    EXPECT_EQ(uc_reg_write(uc_, UC_X86_REG_FS, &fs), UC_ERR_OK);
    Write32(kThreadBlock, kChainEnd);
    uc_hook hook;
    uc_hook_add(uc_, &hook, UC_HOOK_CODE, reinterpret_cast<void*>(&Machine::OnStub), this, kStubs,
                kStubs + 0x10000 - 1);
  }
  ~Machine() { uc_close(uc_); }
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  void Map(uint32_t address, uint32_t size) { EXPECT_EQ(uc_mem_map(uc_, address, size, UC_PROT_ALL), UC_ERR_OK); }
  void Write(uint32_t address, const void* bytes, size_t count) {
    EXPECT_EQ(uc_mem_write(uc_, address, bytes, count), UC_ERR_OK) << std::hex << address;
  }
  void Write32(uint32_t address, uint32_t value) { Write(address, &value, 4); }
  void Write16(uint32_t address, uint16_t value) { Write(address, &value, 2); }
  uint32_t Read32(uint32_t address) {
    uint32_t value = 0;
    uc_mem_read(uc_, address, &value, 4);
    return value;
  }
  uint32_t Reg(int reg) {
    uint32_t value = 0;
    uc_reg_read(uc_, reg, &value);
    return value;
  }
  void SetReg(int reg, uint32_t value) { uc_reg_write(uc_, reg, &value); }
  // Argument i of the call standing at a stub (cdecl, stdcall, thiscall alike).
  uint32_t Arg(int i) { return Read32(Reg(UC_X86_REG_ESP) + 4 + 4 * i); }
  uint32_t ChainHead() { return Read32(kThreadBlock); }

  // A stub of code (a ret of the right size) whose action runs when it is reached.
  uint32_t AddStub(const std::string& name, const std::vector<uint8_t>& code, std::function<void()> action) {
    const uint32_t at = kStubs + kStubSize * static_cast<uint32_t>(stubs_.size());
    Write(at, code.data(), code.size());
    stubs_.push_back({name, std::move(action)});
    return at;
  }
  std::vector<std::string>& unexpected() { return unexpected_; }
  void Stop() { uc_emu_stop(uc_); }

  // Calls function with the arguments pushed right to left and the object in ECX;
  // false when it did not come back to the return address, or the stack did not
  // come back as the form promises (callee_pops bytes removed by the callee).
  bool Call(uint32_t function, const std::vector<uint32_t>& args, uint32_t ecx, uint32_t callee_pops,
            uint32_t* eax, uint32_t stack_top = kStackTop - 0x100) {
    uint32_t esp = stack_top;
    for (auto it = args.rbegin(); it != args.rend(); ++it) Write32(esp -= 4, *it);
    Write32(esp -= 4, kReturn);
    SetReg(UC_X86_REG_ESP, esp);
    SetReg(UC_X86_REG_ECX, ecx);
    SetReg(UC_X86_REG_EAX, 0xDEADBEEF);
    const uc_err err = uc_emu_start(uc_, function, kReturn, 0, 100000);
    if (err != UC_ERR_OK || Reg(UC_X86_REG_EIP) != kReturn) return false;
    if (eax != nullptr) *eax = Reg(UC_X86_REG_EAX);
    return Reg(UC_X86_REG_ESP) == esp + 4 + callee_pops;
  }
  // Runs function(args) on a stack below stack_top until control reaches the
  // return address of an earlier call (kReturn); false when it does not.
  bool RunUntilReturn(uint32_t function, const std::vector<uint32_t>& args, uint32_t stack_top) {
    uint32_t esp = stack_top;
    for (auto it = args.rbegin(); it != args.rend(); ++it) Write32(esp -= 4, *it);
    Write32(esp -= 4, kReturn);
    SetReg(UC_X86_REG_ESP, esp);
    const uc_err err = uc_emu_start(uc_, function, kReturn, 0, 100000);
    return err == UC_ERR_OK && Reg(UC_X86_REG_EIP) == kReturn;
  }
  // Starts a call that a stub's action stops on the way (Stop): the frames stay.
  void CallUntilStopped(uint32_t function, const std::vector<uint32_t>& args, uint32_t ecx) {
    uint32_t esp = kStackTop - 0x100;
    for (auto it = args.rbegin(); it != args.rend(); ++it) Write32(esp -= 4, *it);
    Write32(esp -= 4, kReturn);
    SetReg(UC_X86_REG_ESP, esp);
    SetReg(UC_X86_REG_ECX, ecx);
    uc_emu_start(uc_, function, kReturn, 0, 100000);
  }

 private:
  struct Stub {
    std::string name;
    std::function<void()> action;
  };
  static void OnStub(uc_engine*, uint64_t address, uint32_t, void* user) {
    Machine* m = static_cast<Machine*>(user);
    const size_t index = static_cast<size_t>((address - kStubs) / kStubSize);
    if ((address - kStubs) % kStubSize != 0 || index >= m->stubs_.size()) return;
    Stub& stub = m->stubs_[index];
    if (stub.action) {
      stub.action();
    } else {
      m->unexpected_.push_back(stub.name);
      m->Stop();
    }
  }

  uc_engine* uc_ = nullptr;
  std::vector<Stub> stubs_;
  std::vector<std::string> unexpected_;
};

// i686 COFF objects loaded one after the other: sections placed, symbols found,
// relocations (32-bit absolute and relative) applied. An external that no object
// defines is bound to the machine's stub of that name: the test's answer when it
// has one, else a stub that reports the unexpected call.
class ObjectLoader {
 public:
  using Answers = std::map<std::string, std::function<void()>>;

  bool Load(Machine& m, const std::vector<std::string>& paths, const Answers& answers) {
    for (const std::string& path : paths) {
      objects_.push_back(Parse(ReadFile(path)));
      if (objects_.back().sections.empty()) {
        ADD_FAILURE() << "no i686 object at " << path;
        return false;
      }
    }
    uint32_t next = kImage;
    for (Object& o : objects_) {
      for (Section& s : o.sections) {
        if (!s.load) continue;
        // A page each: the emulator must not see data written where it translated code.
        next = (next + kPage - 1) & ~(kPage - 1);
        s.address = next;
        next += s.size;
      }
    }
    m.Map(kImage, (next - kImage + kPage) & ~(kPage - 1));
    for (Object& o : objects_) {
      for (const Section& s : o.sections) {
        if (s.load && s.raw != 0) m.Write(s.address, o.bytes.data() + s.raw, s.size);
      }
      for (const Symbol& sym : o.symbols) {
        if (sym.external && sym.section > 0 && o.sections[sym.section - 1].load)
          globals_.emplace(sym.name, o.sections[sym.section - 1].address + sym.value);
      }
    }
    for (Object& o : objects_) {
      for (const Section& s : o.sections) {
        if (!s.load) continue;
        for (const Relocation& r : s.relocations) {
          const uint32_t target = Resolve(m, o, r.symbol, answers);
          const uint32_t at = s.address + r.offset;
          const uint32_t addend = m.Read32(at);
          if (r.type == 0x0006 || r.type == 0x0007) {  // absolute; image-relative with an image at 0
            m.Write32(at, addend + target);
          } else if (r.type == 0x0014) {               // relative to the end of the field
            m.Write32(at, addend + target - (at + 4));
          } else {
            ADD_FAILURE() << "relocation type " << r.type;
            return false;
          }
        }
      }
    }
    return true;
  }
  // The static constructors the objects list, in their order.
  std::vector<uint32_t> Constructors(Machine& m) const {
    std::vector<uint32_t> functions;
    for (const Object& o : objects_) {
      for (const Section& s : o.sections) {
        if (s.load && s.name == ".ctors") {
          for (uint32_t at = 0; at + 4 <= s.size; at += 4) functions.push_back(m.Read32(s.address + at));
        }
      }
    }
    return functions;
  }
  uint32_t Global(const std::string& name) const {
    const auto found = globals_.find(name);
    return found != globals_.end() ? found->second : 0;
  }

 private:
  struct Relocation {
    uint32_t offset;
    uint32_t symbol;
    uint16_t type;
  };
  struct Section {
    std::string name;
    uint32_t size = 0, raw = 0, relocs = 0, reloc_count = 0, address = 0;
    bool load = false;
    std::vector<Relocation> relocations;
  };
  struct Symbol {
    std::string name;
    uint32_t value = 0;
    int16_t section = 0;
    bool external = false;
  };
  struct Object {
    std::vector<uint8_t> bytes;
    std::vector<Section> sections;
    std::vector<Symbol> symbols;  // by symbol table index (auxiliary entries kept empty)
  };

  static Object Parse(std::vector<uint8_t> bytes) {
    Object o;
    if (bytes.size() < 20 || U16(bytes, 0) != 0x14C) return o;
    const uint16_t section_count = U16(bytes, 2);
    const uint32_t symbols_at = U32(bytes, 8), symbol_count = U32(bytes, 12);
    const size_t strings_at = symbols_at + 18u * symbol_count;
    for (uint16_t i = 0; i < section_count; ++i) {
      const size_t h = 20 + U16(bytes, 16) + 40u * i;
      Section s;
      const char* name = reinterpret_cast<const char*>(bytes.data() + h);
      s.name.assign(name, strnlen(name, 8));
      s.size = U32(bytes, h + 16);
      s.raw = U32(bytes, h + 20);
      s.relocs = U32(bytes, h + 24);
      s.reloc_count = U16(bytes, h + 32);
      const uint32_t flags = U32(bytes, h + 36);
      // Neither linker directives nor debug information are loaded.
      s.load = (flags & (0x00000200 | 0x00000800 | 0x02000000)) == 0;
      for (uint32_t r = 0; r < s.reloc_count; ++r) {
        const size_t e = s.relocs + 10u * r;
        s.relocations.push_back({U32(bytes, e), U32(bytes, e + 4), U16(bytes, e + 8)});
      }
      o.sections.push_back(std::move(s));
    }
    o.symbols.resize(symbol_count);
    for (uint32_t i = 0; i < symbol_count; ++i) {
      const size_t e = symbols_at + 18u * i;
      Symbol& sym = o.symbols[i];
      if (U32(bytes, e) == 0) {
        sym.name = reinterpret_cast<const char*>(bytes.data() + strings_at + U32(bytes, e + 4));
      } else {
        const char* short_name = reinterpret_cast<const char*>(bytes.data() + e);
        sym.name.assign(short_name, strnlen(short_name, 8));
      }
      sym.value = U32(bytes, e + 8);
      sym.section = static_cast<int16_t>(U16(bytes, e + 12));
      sym.external = bytes[e + 16] == 2;
      i += bytes[e + 17];  // auxiliary entries
    }
    o.bytes = std::move(bytes);
    return o;
  }

  uint32_t Resolve(Machine& m, const Object& o, uint32_t index, const Answers& answers) {
    const Symbol& sym = o.symbols.at(index);
    if (sym.section > 0) return o.sections[sym.section - 1].address + sym.value;
    if (const uint32_t defined = Global(sym.name)) return defined;
    return Stub(m, sym.name, answers);
  }
  // An import is called through a cell that holds the function's address.
  uint32_t Stub(Machine& m, const std::string& name, const Answers& answers) {
    const auto known = stubs_.find(name);
    if (known != stubs_.end()) return known->second;
    uint32_t at = 0;
    if (name.rfind("__imp_", 0) == 0) {
      const uint32_t function = Stub(m, name.substr(6), answers);
      at = m.AddStub(name, {0, 0, 0, 0}, nullptr);
      m.Write32(at, function);
    } else {
      const auto answer = answers.find(name);
      at = m.AddStub(name, {0xC3}, answer != answers.end() ? answer->second : nullptr);
    }
    stubs_.emplace(name, at);
    return at;
  }

  std::vector<Object> objects_;
  std::map<std::string, uint32_t> globals_;
  std::map<std::string, uint32_t> stubs_;
};

std::vector<std::string> ObjectPaths() {
  std::vector<std::string> paths;
  std::stringstream list(KR_X86_HOOK_OBJS);
  for (std::string path; std::getline(list, path, '|');) paths.push_back(path);
  return paths;
}

// What the detours did outside themselves, in order, with the depth at the time.
struct Event {
  std::string what;
  std::vector<uint32_t> args;  // for the game's functions: ECX first
  uint32_t depth;
  bool operator==(const Event& o) const { return what == o.what && args == o.args && depth == o.depth; }
};

std::ostream& operator<<(std::ostream& out, const Event& e) {
  out << e.what << "(";
  for (uint32_t a : e.args) out << std::hex << "0x" << a << " ";
  return out << ") depth " << std::dec << e.depth;
}

class HooksX86Test : public ::testing::Test {
 protected:
  void SetUp() override {
    const ObjectLoader::Answers answers = {
        {"__Z8SafeReadjPvj", [this] { CopyGameMemory(m_.Arg(0), m_.Arg(1), m_.Arg(2)); }},
        {"_memcpy", [this] { CopyGameMemory(m_.Arg(1), m_.Arg(0), m_.Arg(2)); }},
        {"__Z16RecordBuildErrorii",
         [this] {
           Record("RecordBuildError", 2);
           if (stop_at_["RecordBuildError"]) m_.Stop();
         }},
        {"__Z15OnObjectRemovedjjj", Recorder("OnObjectRemoved", 3)},
        {"__Z12OnSimCreatedjj", Recorder("OnSimCreated", 2)},
        {"__Z12OnSoundEventji", Recorder("OnSoundEvent", 2)},
        {"__Z20ReadBalloonPrimitivejjjP14BalloonCapture",
         [this] {
           Record("ReadBalloonPrimitive", 3);
           if (balloon_valid_) m_.Write(m_.Arg(3), "\x01", 1);
         }},
        {"__Z12QueueBalloonRK14BalloonCapture", [this] { Record("QueueBalloon", 0); }},
        {"__Z10HookTickMsv", [this] { m_.SetReg(UC_X86_REG_EAX, tick_); m_.SetReg(UC_X86_REG_EDX, 0); }},
        {"_atexit", [this] { m_.SetReg(UC_X86_REG_EAX, 0); }},
        {"__Z10LogVerbosePKcz", [this] { Record("LogVerbose " + Text(m_.Arg(0)), 2, 1); }},
        {"__Z7LogLinePKcz", [this] { Record("LogLine " + Text(m_.Arg(0)), 0); }},
        // The system's unwind up to the guard's own registration, which heads the
        // chain here: nothing to unwind; the stub leaves as stdcall does (16 bytes).
        {"_RtlUnwind@16",
         [this] {
           Record("RtlUnwind", 1);
           const uint32_t esp = m_.Reg(UC_X86_REG_ESP);
           m_.Write32(esp + 16, m_.Read32(esp));
           m_.SetReg(UC_X86_REG_ESP, esp + 16);
         }},
    };
    ASSERT_TRUE(loader_.Load(m_, ObjectPaths(), answers));
    // The module's load-time state, as the system's loader makes it.
    for (uint32_t constructor : loader_.Constructors(m_)) ASSERT_TRUE(m_.Call(constructor, {}, 0, 0, nullptr));
    layout_ = loader_.Global("_kr_hooks_layout");
    ASSERT_NE(layout_, 0u);
    ASSERT_TRUE(m_.Call(Function("__Z12MutableHooksv"), {}, 0, 0, &hooks_));
    // The game's functions behind the trampolines, in their forms.
    struct Game {
      Field field;
      uint16_t pops;
      int args;
    } games[] = {{kCountLines, 12, 3}, {kScreenToWorld, 0, 3}, {kMouseLeft, 0, 0},     {kBalloon, 8, 2},
                 {kDoPrimitive, 8, 2}, {kBuildError, 0, 2},    {kPlayEvent, 8, 2},     {kPickPortal, 0, 0},
                 {kGetKeyState, 4, 1}, {kGetAsyncKeyState, 4, 1}};
    for (const Game& g : games) {
      const std::vector<uint8_t> ret =
          g.pops == 0 ? std::vector<uint8_t>{0xC3}
                      : std::vector<uint8_t>{0xC2, static_cast<uint8_t>(g.pops), static_cast<uint8_t>(g.pops >> 8)};
      const uint32_t at = m_.AddStub("game", ret, [this, g] {
        if (stop_in_game_) return m_.Stop();
        // ECX is a scratch register to the system's functions: 0 stands for it.
        const bool system = g.field == kGetKeyState || g.field == kGetAsyncKeyState;
        Record("game", g.args, 0, system ? 0 : m_.Reg(UC_X86_REG_ECX));
        m_.SetReg(UC_X86_REG_EAX, 0x600 + g.field);
      });
      m_.Write32(FieldAt(g.field), at);
    }
  }

  uint32_t Function(const std::string& name) {
    const uint32_t at = loader_.Global(name);
    EXPECT_NE(at, 0u) << name;
    return at;
  }
  uint32_t FieldAt(Field f) { return hooks_ + m_.Read32(layout_ + 4 * f); }
  uint32_t Depth() { return m_.Read32(FieldAt(kDepth)); }
  std::string Text(uint32_t at) {
    std::string text;
    for (char c; (c = static_cast<char>(m_.Read32(at++) & 0xFF)) != 0 && text.size() < 200;) text += c;
    return text;
  }
  // Args [first, first + count), after the given leading value when there is one.
  void Record(const std::string& what, int count, int first = 0, int64_t lead = -1) {
    Event e{what, {}, Depth()};
    if (lead >= 0) e.args.push_back(static_cast<uint32_t>(lead));
    for (int i = first; i < first + count; ++i) e.args.push_back(m_.Arg(i));
    events_.push_back(e);
  }
  std::function<void()> Recorder(const std::string& what, int count) {
    return [this, what, count] { Record(what, count); };
  }
  // Game memory lies in the data page; anything else faults.
  void CopyGameMemory(uint32_t from, uint32_t to, uint32_t count) {
    const bool readable = from >= kData && from + count <= kData + 0x10000;
    if (readable) {
      std::vector<uint8_t> bytes(count);
      for (uint32_t i = 0; i < count; ++i) bytes[i] = static_cast<uint8_t>(m_.Read32(from + i) & 0xFF);
      m_.Write(to, bytes.data(), count);
    }
    m_.SetReg(UC_X86_REG_EAX, readable ? 1 : 0);
  }

  // Stubs that stop the machine when reached, so a fault can be played there.
  std::map<std::string, bool> stop_at_;
  Machine m_;
  ObjectLoader loader_;
  uint32_t layout_ = 0;
  uint32_t hooks_ = 0;
  std::vector<Event> events_;
  bool balloon_valid_ = false;
  bool stop_in_game_ = false;
  uint32_t tick_ = 0;
};

TEST_F(HooksX86Test, DetoursHaveTheCallingFormsOfWhatTheyReplace) {
  constexpr uint32_t kObject = 0x11110000, kFrame = 0x22220000, kOperand = 0x33330000;
  const uint32_t remove = kData + 0x10, create = kData + 0x20, other = kData + 0x30;
  m_.Write16(remove, 0x8012);
  m_.Write16(create, 0x002A);
  m_.Write16(other, 0x0002);
  struct Case {
    const char* detour;
    uint32_t ecx;
    std::vector<uint32_t> args;
    uint32_t callee_pops;
    uint32_t result;
    std::vector<Event> events;
    bool balloon_valid;
  };
  const Case cases[] = {
      {"__Z16CountLinesDetourjjij", kObject, {kData, 5, 9}, 12, 0x600 + kCountLines,
       {{"game", {kObject, kData, 5, 9}, 1}}, false},
      {"__Z19ScreenToWorldDetourjjj", 0, {0, kData, 3}, 0, 0x600 + kScreenToWorld, {{"game", {0, 0, kData, 3}, 1}},
       false},
      {"__Z15MouseLeftDetourj", kObject, {}, 0, 0x600 + kMouseLeft, {{"game", {kObject}, 1}}, false},
      {"__Z25SetBalloonPrimitiveDetourjjj", kObject, {kFrame, kOperand}, 8, 0x600 + kBalloon,
       {{"ReadBalloonPrimitive", {kObject, kFrame, kOperand}, 1}, {"game", {kObject, kFrame, kOperand}, 1}}, false},
      {"__Z25SetBalloonPrimitiveDetourjjj", kObject, {kFrame, kOperand}, 8, 0x600 + kBalloon,
       {{"ReadBalloonPrimitive", {kObject, kFrame, kOperand}, 1},
        {"game", {kObject, kFrame, kOperand}, 1},
        {"QueueBalloon", {}, 1}},
       true},
      {"__Z17DoPrimitiveDetourjjj", kObject, {kFrame, remove}, 8, 0x600 + kDoPrimitive,
       {{"OnObjectRemoved", {kObject, kFrame, remove}, 1}, {"game", {kObject, kFrame, remove}, 1}}, false},
      {"__Z17DoPrimitiveDetourjjj", kObject, {kFrame, create}, 8, 0x600 + kDoPrimitive,
       {{"game", {kObject, kFrame, create}, 1}, {"OnSimCreated", {kObject, kFrame}, 1}}, false},
      {"__Z17DoPrimitiveDetourjjj", kObject, {kFrame, other}, 8, 0x600 + kDoPrimitive,
       {{"game", {kObject, kFrame, other}, 1}}, false},
      {"__Z20ShowBuildErrorDetourii", 0, {26, 150}, 0, 0x600 + kBuildError,
       {{"RecordBuildError", {26, 150}, 1}, {"game", {0, 26, 150}, 1}}, false},
      {"__Z15PlayEventDetourjjj", kObject, {kOperand, 0xABCDFFFE}, 8, 0x600 + kPlayEvent,
       {{"OnSoundEvent", {kOperand, 0xFFFFFFFE}, 1}, {"game", {kObject, kOperand, 0xABCDFFFE}, 1}}, false},
      {"__Z16PickPortalDetourj", kObject, {}, 0, 0x600 + kPickPortal, {{"game", {kObject}, 0}}, false},
      {"__Z17GetKeyStateDetouri@4", 0, {0x41}, 4, 0x600 + kGetKeyState, {{"game", {0, 0x41}, 0}}, false},
      {"__Z22GetAsyncKeyStateDetouri@4", 0, {0x11}, 4, 0x600 + kGetAsyncKeyState, {{"game", {0, 0x11}, 0}},
       false},
  };
  for (const Case& c : cases) {
    events_.clear();
    balloon_valid_ = c.balloon_valid;
    uint32_t eax = 0;
    EXPECT_TRUE(m_.Call(Function(c.detour), c.args, c.ecx, c.callee_pops, &eax))
        << c.detour << ": returned with the stack as its form leaves it";
    EXPECT_EQ(eax, c.result) << c.detour;
    EXPECT_EQ(events_, c.events) << c.detour;
    EXPECT_EQ(Depth(), 0u) << c.detour;
    EXPECT_EQ(m_.ChainHead(), kChainEnd) << c.detour << ": its exception registration is gone";
  }
  EXPECT_TRUE(m_.unexpected().empty()) << m_.unexpected().front();
}

TEST_F(HooksX86Test, SwitchesAnswerInsteadOfTheGame) {
  // PickPortal with a portal forced, GetKeyState with the override, GetAsyncKeyState
  // with Control reported down: the game's functions do not run.
  m_.Write32(FieldAt(kForcedPortal), 2);
  m_.Write(FieldAt(kShiftCtrlOn), "\x01", 1);
  m_.Write(FieldAt(kOverrideShift), "\x01", 1);
  m_.Write32(FieldAt(kCtrlPressedUntil), 5000);
  m_.Write32(FieldAt(kCtrlPressedUntil) + 4, 0);
  tick_ = 4999;
  struct Case {
    const char* detour;
    uint32_t ecx;
    std::vector<uint32_t> args;
    uint32_t callee_pops;
    uint32_t result;
  } cases[] = {
      {"__Z16PickPortalDetourj", 0x1234, {}, 0, 2},
      {"__Z17GetKeyStateDetouri@4", 0, {16}, 4, 0x8000},
      {"__Z17GetKeyStateDetouri@4", 0, {17}, 4, 0},
      {"__Z22GetAsyncKeyStateDetouri@4", 0, {162}, 4, 0x8000},
      {"__Z18SetCursorPosDetourii@8", 0, {5, 6}, 8, 1},
  };
  for (const Case& c : cases) {
    uint32_t eax = 0;
    EXPECT_TRUE(m_.Call(Function(c.detour), c.args, c.ecx, c.callee_pops, &eax)) << c.detour;
    EXPECT_EQ(eax & 0xFFFF, c.result) << c.detour;
  }
  const std::vector<Event> logged = {{"LogVerbose blocked SetCursorPos(%d, %d)", {5, 6}, 0}};
  EXPECT_EQ(events_, logged) << "no game function ran";

  // The tile override writes over what the game's ScreenToWorld answered.
  const uint32_t tile = kData + 0x100;
  m_.Write(FieldAt(kTileOn), "\x01", 1);
  m_.Write32(FieldAt(kTileX), 48);
  m_.Write32(FieldAt(kTileY), 80);
  uint32_t eax = 0;
  EXPECT_TRUE(m_.Call(Function("__Z19ScreenToWorldDetourjjj"), {tile, kData, 0}, 0, 0, &eax));
  EXPECT_EQ(eax, 0x600u + kScreenToWorld);
  EXPECT_EQ(m_.Read32(tile), 48u);
  EXPECT_EQ(m_.Read32(tile + 4), 80u);
  EXPECT_TRUE(m_.unexpected().empty()) << m_.unexpected().front();
}

// A fault in the game's function, caught by a handler further up the stack: the
// system unwinds the frames in between, calling each registration's handler with
// the unwinding flag, then drops it from the chain. Played here as the system does.
TEST_F(HooksX86Test, AnUnwindThroughADetourLowersTheDepth) {
  const uint32_t instruction = kData + 0x10;
  m_.Write16(instruction, 0x0002);
  stop_in_game_ = true;
  m_.CallUntilStopped(Function("__Z17DoPrimitiveDetourjjj"), {0x22220000, instruction}, 0x11110000);
  ASSERT_EQ(Depth(), 1u) << "stopped inside the game's function";
  const uint32_t esp = m_.Reg(UC_X86_REG_ESP);
  const uint32_t notice = m_.ChainHead();
  ASSERT_NE(notice, kChainEnd) << "the detour registered itself on the chain";
  EXPECT_GT(notice, esp) << "in the detour's frame";
  EXPECT_LT(notice, kStackTop - 0x100);
  EXPECT_EQ(m_.Read32(notice), kChainEnd) << "linked to the previous head";
  const uint32_t handler = m_.Read32(notice + 4);
  EXPECT_EQ(handler, Function("_UnwindNoticeHandler"));

  // The handler's calls come on the faulting thread's stack, below the frames.
  const uint32_t record = kData + 0x200;
  struct Case {
    uint32_t flags;
    uint32_t depth;
  } cases[] = {{0, 1}, {2, 0}};  // searching for a handler, then unwinding
  for (const Case& c : cases) {
    m_.Write32(record, 0xC0000005);
    m_.Write32(record + 4, c.flags);
    uint32_t disposition = 0;
    ASSERT_TRUE(m_.Call(handler, {record, notice, 0, 0}, 0, 0, &disposition, esp - 0x400));
    EXPECT_EQ(disposition, 1u) << "continue the search: it catches nothing";
    EXPECT_EQ(Depth(), c.depth) << "flags " << c.flags;
  }
  EXPECT_TRUE(m_.unexpected().empty()) << m_.unexpected().front();
}

// A fault in the detour's own work (here inside RecordBuildError), dispatched as
// the system does: the guard's handler unwinds to its registration and resumes in
// the detour, which logs once and calls the game's function; later calls pass
// straight through.
TEST_F(HooksX86Test, AFaultInTheDetoursOwnWorkStillReachesTheGame) {
  const uint32_t detour = Function("__Z20ShowBuildErrorDetourii");
  stop_at_["RecordBuildError"] = true;
  m_.CallUntilStopped(detour, {26, 150}, 0);
  ASSERT_EQ(events_.size(), 1u);
  const uint32_t esp = m_.Reg(UC_X86_REG_ESP);
  const uint32_t guard = m_.ChainHead();
  ASSERT_NE(guard, kChainEnd) << "the detour's own work runs under a guard";
  const uint32_t handler = m_.Read32(guard + 4);
  EXPECT_EQ(handler, Function("_GuardSehHandler"));
  const uint32_t record = kData + 0x300;
  m_.Write32(record, 0xC0000005);
  m_.Write32(record + 4, 0);
  ASSERT_TRUE(m_.RunUntilReturn(handler, {record, guard, 0, 0}, esp - 0x400)) << "back out of the detour";
  EXPECT_EQ(m_.Reg(UC_X86_REG_EAX), 0x600u + kBuildError) << "the game's answer";
  EXPECT_EQ(m_.Reg(UC_X86_REG_ESP), kStackTop - 0x100 - 8) << "returned; cdecl: the arguments stay for the caller";
  const std::vector<Event> expected = {
      {"RecordBuildError", {26, 150}, 1},
      {"RtlUnwind", {guard}, 1},
      {"LogLine hooks: fault in %s (exception 0x%08lx); every detour passes through from now on", {}, 1},
      {"game", {0, 26, 150}, 1},
  };
  EXPECT_EQ(events_, expected);
  EXPECT_EQ(Depth(), 0u);
  EXPECT_EQ(m_.ChainHead(), kChainEnd) << "every registration of the detour is gone";

  events_.clear();
  stop_at_["RecordBuildError"] = false;
  uint32_t eax = 0;
  EXPECT_TRUE(m_.Call(detour, {26, 150}, 0, 0, &eax));
  EXPECT_EQ(eax, 0x600u + kBuildError);
  EXPECT_EQ(events_, (std::vector<Event>{{"game", {0, 26, 150}, 1}})) << "straight through";
  EXPECT_TRUE(m_.unexpected().empty()) << m_.unexpected().front();
}

}  // namespace
