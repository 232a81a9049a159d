#pragma once

/** An editor that re-reads the current program when the processor loaded another one without it (a preset chosen
    in the online views). @messageThread */
class CurrentProgramFollower
{
public:
    virtual ~CurrentProgramFollower() = default;
    virtual void updateForCurrentProgram() = 0;
};
