// An immutable text that its copies share. Lists of tens of thousands of
// names handed from one generation's data to the next cost a count per
// name that way, not an allocation, a copy and a free.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstring>
#include <new>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>

class SharedText {
public:
  SharedText() noexcept = default;
  SharedText(std::string_view text) : m_block(Make(text)) {}
  SharedText(const std::string& text) : SharedText(std::string_view(text)) {}
  SharedText(const char* text) : SharedText(std::string_view(text)) {}
  SharedText(const SharedText& other) noexcept : m_block(other.m_block)
  {
    if (m_block)
      m_block->holders.fetch_add(1, std::memory_order_relaxed);
  }
  SharedText(SharedText&& other) noexcept : m_block(std::exchange(other.m_block, nullptr)) {}
  SharedText& operator=(const SharedText& other) noexcept
  {
    SharedText(other).swap(*this);
    return *this;
  }
  SharedText& operator=(SharedText&& other) noexcept
  {
    SharedText(std::move(other)).swap(*this);
    return *this;
  }
  ~SharedText() { Drop(); }

  void swap(SharedText& other) noexcept { std::swap(m_block, other.m_block); }

  std::string_view view() const noexcept
  {
    return m_block ? std::string_view(Chars(m_block), m_block->size) : std::string_view();
  }
  operator std::string_view() const noexcept { return view(); }
  std::string str() const { return std::string(view()); }
  // NUL-terminated.
  const char* c_str() const noexcept { return m_block ? Chars(m_block) : ""; }
  std::size_t size() const noexcept { return m_block ? m_block->size : 0; }
  bool empty() const noexcept { return m_block == nullptr; }

  friend bool operator==(const SharedText& a, std::string_view b) noexcept { return a.view() == b; }
  friend std::ostream& operator<<(std::ostream& out, const SharedText& text) { return out << text.view(); }

private:
  // The count and the size; the characters and a NUL follow in the same block.
  struct Block {
    std::atomic<std::size_t> holders{1};
    std::size_t size = 0;
  };

  static char* Chars(Block* block) noexcept { return reinterpret_cast<char*>(block + 1); }

  // The empty text has no block.
  static Block* Make(std::string_view text)
  {
    if (text.empty())
      return nullptr;
    void* memory = ::operator new(sizeof(Block) + text.size() + 1);
    auto* block = new (memory) Block;
    block->size = text.size();
    std::memcpy(Chars(block), text.data(), text.size());
    Chars(block)[text.size()] = '\0';
    return block;
  }

  void Drop() noexcept
  {
    if (m_block && m_block->holders.fetch_sub(1, std::memory_order_acq_rel) == 1) {
      m_block->~Block();
      ::operator delete(m_block);
    }
    m_block = nullptr;
  }

  Block* m_block = nullptr;
};
