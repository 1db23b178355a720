/*
 * Keeps a pointer to the delegate constructed last; destroying an older one leaves the newer one
 * in place.
 */
#include "engine/platform/Application.h"

namespace engine {

namespace {
Application* currentApplication = nullptr;
}  // namespace

Application::Application() {
    currentApplication = this;
}

Application::~Application() {
    if (currentApplication == this)
        currentApplication = nullptr;
}

Application* Application::getInstance() {
    return currentApplication;
}

}  // namespace engine
