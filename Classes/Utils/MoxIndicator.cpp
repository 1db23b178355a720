#include "MoxIndicator.h"

MoxIndicator* MoxIndicator::create() {
    return engine::createAutoreleased<MoxIndicator>();
}

MoxIndicator* MoxIndicator::create(const std::string& frameName) {
    return engine::createAutoreleasedWith<MoxIndicator>(
        [&](MoxIndicator& indicator) { return indicator.init(frameName); });
}

MoxIndicator* MoxIndicator::create(const SwithInfo& info) {
    return engine::createAutoreleasedWith<MoxIndicator>(
        [&](MoxIndicator& indicator) { return indicator.init(info); });
}

bool MoxIndicator::init() {
    return init(std::string("loading.png"));
}

bool MoxIndicator::init(const std::string& frameName) {
    return initWithSpriteFrameName(frameName);
}

bool MoxIndicator::init(const SwithInfo& info) {
    mode_ = kSequence;
    return initWithSpriteFrameName(info.prefix + "0.png");
}

MoxIndicator::~MoxIndicator() = default;

void MoxIndicator::rotateIndicator(float /*dt*/) {}

void MoxIndicator::switchIndicator(int /*index*/, SwithInfo /*info*/) {}
