#pragma once
// Builds DNS response messages for the harvest tests.
#include <cstdint>
#include <string>
#include <vector>

#include "WinTypes.h"

class DnsMessageBuilder {
public:
    DnsMessageBuilder(uint16_t questions, uint16_t answers)
    {
        m_Bytes = {0x12, 0x34, 0x81, 0x80};
        Word(questions);
        Word(answers);
        Word(0);
        Word(0);
    }

    // Dotted name as labels and a terminating zero.
    DnsMessageBuilder& Name(const std::string& dotted)
    {
        size_t start = 0;
        while (start < dotted.size()) {
            size_t dot = dotted.find('.', start);
            if (dot == std::string::npos)
                dot = dotted.size();
            m_Bytes.push_back(static_cast<BYTE>(dot - start));
            m_Bytes.insert(m_Bytes.end(), dotted.begin() + static_cast<long>(start), dotted.begin() + static_cast<long>(dot));
            start = dot + 1;
        }
        m_Bytes.push_back(0);
        return *this;
    }

    DnsMessageBuilder& Pointer(uint16_t offset)
    {
        m_Bytes.push_back(static_cast<BYTE>(0xC0 | (offset >> 8)));
        m_Bytes.push_back(static_cast<BYTE>(offset));
        return *this;
    }

    DnsMessageBuilder& Question(const std::string& name, uint16_t type)
    {
        Name(name);
        Word(type);
        Word(1);
        return *this;
    }

    // Owner name, type, class IN, TTL, then the data.
    DnsMessageBuilder& AnswerHead(uint16_t type, uint16_t dataLength)
    {
        Word(type);
        Word(1);
        Word(0);
        Word(300);
        Word(dataLength);
        return *this;
    }

    DnsMessageBuilder& A(const std::string& owner, BYTE a, BYTE b, BYTE c, BYTE d)
    {
        Name(owner);
        AnswerHead(1, 4);
        m_Bytes.insert(m_Bytes.end(), {a, b, c, d});
        return *this;
    }

    DnsMessageBuilder& Ptr(const std::string& owner, const std::string& target)
    {
        Name(owner);
        const uint16_t length = static_cast<uint16_t>(target.size() + 2);
        AnswerHead(12, length);
        Name(target);
        return *this;
    }

    DnsMessageBuilder& Cname(const std::string& owner, const std::string& target)
    {
        Name(owner);
        AnswerHead(5, static_cast<uint16_t>(target.size() + 2));
        Name(target);
        return *this;
    }

    DnsMessageBuilder& Word(uint16_t value)
    {
        m_Bytes.push_back(static_cast<BYTE>(value >> 8));
        m_Bytes.push_back(static_cast<BYTE>(value));
        return *this;
    }

    DnsMessageBuilder& Raw(std::initializer_list<BYTE> bytes)
    {
        m_Bytes.insert(m_Bytes.end(), bytes);
        return *this;
    }

    size_t Size() const { return m_Bytes.size(); }
    const std::vector<BYTE>& Bytes() const { return m_Bytes; }

private:
    std::vector<BYTE> m_Bytes;
};
