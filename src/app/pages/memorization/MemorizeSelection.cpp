/*
 * Sends the reader's selected verses to MemorizationService as cards and reports the outcome
 * through one of three signals.
 */
#include "pages/memorization/MemorizeSelection.h"

#include "pages/memorization/MemorizationPageState.h"
#include "platform/SetIfChanged.h"
#include "services/MemorizationService.h"

void MemorizeSelection::setProvider(MainProvider *provider)
{
    if (setIfChanged(m_provider, provider))
        emit providerChanged();
}

void MemorizeSelection::run()
{
    if (!m_provider || !m_provider->hasSelectedVerses())
        return;
    const MemorizationService::AddedVerses result =
        MemorizationService::addVerses(m_provider->selectedVerses(), m_provider->selectedVersion());
    // Cleared only after addVerses has read it, and also when storing failed, so a retry needs a
    // fresh selection.
    m_provider->clearSelectedVerses();
    if (!result.stored)
        emit notStored(MemorizationPageState::notSavedMessage());
    else if (result.added > 0)
        emit added(MemorizationService::addedMessage(result.added));
    else
        emit alreadyThere(MemorizationService::addedMessage(0));
}
